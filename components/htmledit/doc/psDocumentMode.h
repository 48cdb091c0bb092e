#pragma once
// How a browser lays a page out by the doctype it begins with: a page
// without one, or with one written for the browsers of the nineties, is
// laid out in quirks mode (text fields and text areas sized as border
// boxes, a table inside a paragraph); the rest as the standards say.
#include "htmledit/doc/psGlobals.h"

namespace htmldoc {

enum TpsDocumentMode : Byte { dmNoQuirks, dmLimitedQuirks, dmQuirks };

// The mode of a page whose doctype reads aDocType ("<!DOCTYPE html>", as
// written); empty for a page without one.
TpsDocumentMode DocumentModeOf(const AnsiString& aDocType);

}  // namespace htmldoc
