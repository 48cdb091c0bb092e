#pragma once
// The undo steps' copies of the lines that hold an embedded node (a
// picture, a module tag shown as its picture). Such a line cannot lend its
// list to a step as the other lines do: its copy holds each node's own
// elements in the place of the node's placeholder. So each step copied it
// afresh whenever a tag anywhere had changed, and each step kept its own
// copy: on a big page of module tags every Enter, Backspace or Delete that
// touched a paragraph's tag added a copy of the whole page. A line's last
// copy is kept here and handed to the next step again while every element
// the line would copy still reads as it does in that copy.
#include "htmledit/doc/psDataChunk.h"

namespace htmlview {

class TpsTextNode;
class TpsWindow;

// The copy kept for aLine when each element the line would copy now (its
// own and its embedded nodes', in order) still matches it; else nullptr.
htmldoc::TpsSharedChunk FindLineCopy(TpsTextNode& aLine);
// aCopy, made of aLine as GetChunk(true) gives it, kept for the next step.
void KeepLineCopy(const TpsTextNode& aLine, htmldoc::TpsSharedChunk aCopy);
// The window is going: whatever was kept for it goes too (the steps that
// hold the copy keep theirs).
void ForgetLineCopy(const TpsWindow* aWindow);
// How many lines have a copy kept (for tests).
size_t KeptLineCopyCount();

}  // namespace htmlview
