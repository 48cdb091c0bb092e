/*
 * Makes help viewers from one stored factory, held in a function-local static so that it exists
 * before its first use.
 */
#include "web/HelpPort.h"

namespace web {

namespace {

THelpViewerFactory& HelpFactory() {
  static THelpViewerFactory factory;
  return factory;
}

}  // namespace

void SetHelpViewerFactory(THelpViewerFactory factory) { HelpFactory() = std::move(factory); }

std::unique_ptr<THelpViewer> CreateHelpViewer() {
  if (HelpFactory()) return HelpFactory()();
  return std::make_unique<TNullHelpViewer>();
}

}  // namespace web
