// The text prompt through Orsel's editor, the output to the host's message area and the display
// update of a dimension.
#pragma once

#include "afx/cstring.h"
#include "host/kit.h"

// Shows the text (GBK) in the message area through Velkorn.txt and its entry "USER %0s".
void DisplayUserMessage(const char* text);

// The drawing check of the commands and roads that need a drawing: false, after the message box
// "请在工程图下进行操作", when the current model is not a drawing.
bool CheckCurrentIsDrawing();

// Lets the user edit the initial text in Orsel's editor through the work file "~tmp.txt" of the
// add-in folder; true, with result set to the edited lines joined by "\r\n", when the user
// confirmed. Title and label are not shown.
bool PromptForText(const char* title, const char* label, CString* result, const CString& initial);

// Formats into a buffer of 200 bytes. A longer result is cut at a character boundary to at most
// 199 bytes; answers the length written, -1 (and an empty buffer) without a format.
int FormatBuffer200(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Redisplays a visited dimension; answers the host's status.
ProError UpdateDimensionDisplay(ProDimension* dimension);
