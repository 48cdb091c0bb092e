#pragma once
// The editor as the smart-tag threads and handlers see it
// (IpsSmartTagEditor). A separate object rather than a base of the
// component, so that the editor's own operations of the same names (the
// selection and wrapping commands) keep their own signatures.
#include <memory>

#include "htmledit/control/psSmartTags.h"

namespace htmledit {

class TpsHTMLEditBase;

class TpsHtmlEditSmartTagHost final : public IpsSmartTagEditor {
 public:
  explicit TpsHtmlEditSmartTagHost(TpsHTMLEditBase& aEditor);
  ~TpsHtmlEditSmartTagHost();
  TpsHtmlEditSmartTagHost(const TpsHtmlEditSmartTagHost&) = delete;
  TpsHtmlEditSmartTagHost& operator=(const TpsHtmlEditSmartTagHost&) = delete;
  // The control, for handlers that act on it (a popup under a fragment).
  TpsHTMLEditBase& Editor() const { return FEditor; }

  htmldoc::TpsDocumentAccess& DocumentLock() override;
  IpsSmartTagNode* SmartTagRoot() override;
  IpsSmartTagNode* CaretBlock() override;
  IpsSmartTagNode* CaretLine() override;
  void MarksChanged() override;
  void SetPainting(bool aOn) override;
  TpsSmartTagThread* SmartTagThread() override;
  bool SelectSmartTagFragment() override;
  void InsertTagAroundSelection(const AnsiString& aOpeningTag, std::unique_ptr<htmldoc::TpsMarkupTag> aOuter) override;
  void ReplaceSmartTagText(const AnsiString& aText) override;

 private:
  TpsHTMLEditBase& FEditor;
  // The editor while this host lives, nullptr after: work a smart-tag
  // thread queues for the user-interface thread reads it there, so a wake
  // that arrives after the editor went does nothing.
  std::shared_ptr<TpsHTMLEditBase*> FAlive;
};

}  // namespace htmledit
