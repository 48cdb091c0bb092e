#pragma once
// Elements a browser lays out as blocks of their own (a definition list and
// its terms, an address, a form, a fieldset, ...) that the editor has no
// tag code for: the parser keeps each as a custom pair around its content.
// The view still gives them a block's lines and style, and the caret
// treats their tags as a block's edges, not as a wrapper it steps over.
#include "htmledit/doc/psDataChunk.h"

namespace htmldoc {

// The element name a custom tag's source starts with, lower-cased ("dl"
// for "<dl class=x>" and "</dl>"); empty when it names none.
AnsiString CustomSourceName(const AnsiString& aSource);
// Whether a browser lays an element of that (lower-case) name out as a block.
bool IsBlockElementName(const AnsiString& aName);
// A custom tag, opening or closing (both carry the opening tag's source),
// of such an element; a pre is one too.
bool IsCustomBlockTag(const TpsChunkElement* e);

}  // namespace htmldoc

namespace htmldoc {

// The form controls a page shows as boxes of their own (a text field, a
// check box, a list to choose from, a text area, a button): the editor
// keeps each as a custom pair, its content (a list's options, an area's
// text, a button's label) between the two tags.
bool IsFormControlName(const AnsiString& aName);
// The opening tag of such a pair.
bool IsFormControlOpenTag(const TpsChunkElement* e);
// The closing tag of the control aOpen opens (the custom pairs inside it,
// a list's options, passed over); nullptr when the list holds none.
TpsChunkElement* FormControlEnd(TpsChunkElement* aOpen);
// The opening tag of the control aClose (a closing custom tag) ends;
// nullptr when it ends no control.
TpsChunkElement* FormControlStart(TpsChunkElement* aClose);

}  // namespace htmldoc
