// The add-in's binding of the Orsel library: loaded by file name from the add-in folder on first
// need (retried after a failed load, never unloaded), each export looked up by name at every call.
#pragma once

#include <vector>

#include "afx/cstring.h"

struct UserSymbolResult;

// The add-in folder, ending with its separator; defined by the add-in that links the binding.
CString GetTextFolder();

// File name of the library in the add-in folder: "Orsel64_v120.dll" unless set otherwise. The
// text is kept by pointer and must have static storage (a literal).
void SetConfigDllName(const char* fileName);

// True once the library is loaded; a failed load is tried again at the next call.
bool LoadConfigDll();

// Back to the binding's start, as at the add-in's load: the library freed, the default file
// name, messages in boxes. Tests call it; the add-in never frees the library.
void ResetConfigDll();

// While on, a missing export is traced to the debugger output instead of shown in a message
// box (the add-in is being unloaded and no window may come up).
void SetBindingMessagesAsTraces(bool on);

// Loads the symbol-code table, then edits the file in Orsel's text editor; false when the library
// or an export is missing, the table is missing or the editor was cancelled.
bool EditTextFile(const CString& path);

// The text with its symbol codes translated; the text unchanged whenever that is not possible.
CString TranslateSymbolText(const char* text);

bool CallSetDatumConfigure(CString* letter, double* leaderFactor, double* lineGap, int* frameShape, int* fill,
                           int* placement, int* textMirror);
bool CallGcUpdate(CString folder, double size, CString line, CString* newText);
// True when GC_UPDATE can be called; a missing export is reported (once per call of this).
bool BindGcUpdate();
bool CallPdfConfWrite(CString outputPath, std::vector<CString> sheetFiles, CString paper, int continuousPaper,
                      CString configurePath);
bool CallPdfConfRead(CString* outputPath, std::vector<CString>* sheetFiles, CString* paper, int* continuousPaper,
                     CString* configurePath);

// The bar-code dialog: true, with the runs and the values the user chose, when it ended with OK.
bool CallFormatBarCode(std::vector<int>* colours, std::vector<int>* widths, double* widthFactor, double* height,
                       CString* content, int* symbologyIndex);
// The symbol manager: true, with the symbol to insert in *result, when it ended with "Insert".
bool CallSymbolManager(UserSymbolResult* result);

// Text-file helpers of the text prompt.

// The text cut at every CR and LF, empty pieces dropped, a last piece without a line end kept;
// a text of exactly two characters is not cut (its one piece is the whole text).
std::vector<CString> SplitLines(const CString& text);
// The lines of a text file joined with "\r\n"; empty when the file cannot be opened.
CString ReadTextFileJoined(const CString& path);
// The pieces of SplitLines (text), each as one line of a text file (created or truncated);
// nothing when the file cannot be opened.
void WriteTextLines(const CString& path, const CString& text);
