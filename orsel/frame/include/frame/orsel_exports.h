// The border of the Orsel library: its 18 exports as the add-ins call them. Both sides are
// built against the one shared runtime, so the texts, lists and records that cross it are
// allocated on one side and released on the other.
#pragma once

#include <string>
#include <vector>

#include "afx/cstring.h"

#ifndef ORSEL_EXPORT
#define ORSEL_EXPORT
#endif

// The record the symbol manager fills for the add-in (defined with the user-symbol library).
struct UserSymbolResult;

extern "C" {

// Data exports.
ORSEL_EXPORT bool SetSymbolFile(const char* path);
// Writes the translation of one symbol code into *translation, through the symbol-code module.
ORSEL_EXPORT bool TrsnslateSymbol(const char* code, std::string* translation);
// Answers false when result is null or the translation fails, leaving *result unchanged.
ORSEL_EXPORT bool TrsnslateText(const char* text, std::string* result);
// Writes the preview frame fitted to ratio into whichever of the four pointers are non-null. It
// answers true unless something throws.
ORSEL_EXPORT bool GetLeftTopPos(double* left, double* top, double* right, double* bottom, double ratio);
// A null value answers false without any lookup.
ORSEL_EXPORT bool GC_XWGC(double size, int grade, CString name, double* value);
// A non-null newText is written on both outcomes: the rewritten line on true, the line itself on
// false. A null newText answers false.
ORSEL_EXPORT bool GC_UPDATE(CString folder, double size, CString line, CString* newText);
// sheetFiles is taken by value and moved on to the writer.
ORSEL_EXPORT bool PDF_CONF_WRITE(CString outputPath, std::vector<CString> sheetFiles, CString paper,
                                 int continuousPaper, CString configurePath);
// Out-parameters that the configuration reader fills.
ORSEL_EXPORT bool PDF_CONF_READ(CString* outputPath, std::vector<CString>* sheetFiles, CString* paper,
                                int* continuousPaper, CString* configurePath);

// Dialog exports.
ORSEL_EXPORT bool FileEdit(const char* path);
// All seven pointers are read before the dialog and written back after it. Any null pointer
// answers false before the dialog is shown.
ORSEL_EXPORT bool SetDatumConfigure(CString* letter, double* leaderFactor, double* lineGap, int* frameShape, int* fill,
                                    int* placement, int* textMirror);
// Zone values in and out. lower and upper are only written, from the table lookup, and a js zone
// comes back as -v and +v.
ORSEL_EXPORT bool GC_HoleConfigure(CString folder, double size, int* displayForm, int* grade, double* lower,
                                   double* upper, CString* zoneCode);
ORSEL_EXPORT bool GC_ShaftConfigure(CString folder, double size, int* displayForm, int* grade, double* lower,
                                    double* upper, CString* zoneCode);
// shaftBasis chooses the shaft-basis or the hole-basis dialog. All ten pointers must be non-null.
ORSEL_EXPORT bool GC_BaseShaftHoleConfigure(bool shaftBasis, CString folder, double size, int* showHole, int* showShaft,
                                            int* holeGrade, int* shaftGrade, double* holeLower, double* shaftLower,
                                            double* holeUpper, double* shaftUpper, CString* holeZone,
                                            CString* shaftZone);
// Title and content are passed in and written back only on OK.
ORSEL_EXPORT bool GC_NoteItemEdit(CString* title, CString* content);
// Only one of colourName and colour is written back, chosen by the returned useSystemColour.
ORSEL_EXPORT bool NOTE_FONT_EDIT(std::vector<CString>* colourNames, std::vector<CString>* fontNames,
                                 bool* useSystemColour, CString* colourName, int* colour, bool* bold, bool* underline,
                                 double* height, double* widthFactor, CString* fontName, double* angle,
                                 int* verticalAlign, int* horizontalAlign);
// Values of the hole-mark dialog, passed in and written back.
ORSEL_EXPORT bool HOLE_MARK_SET(int* layout, double* angle, double* radius);
// Filled only when the dialog ends with OK and result is non-null.
ORSEL_EXPORT bool SymbolManager(UserSymbolResult* result);
// Any pointer may be null; a null one is neither read nor written.
ORSEL_EXPORT bool FormatBarCode(std::vector<int>* colours, std::vector<int>* widths, double* widthFactor,
                                double* height, CString* content, int* symbologyIndex);

}  // extern "C"

// Pointer types for the callers that look the exports up by name.
using PFN_SetSymbolFile = decltype(&SetSymbolFile);
using PFN_TrsnslateSymbol = decltype(&TrsnslateSymbol);
using PFN_TrsnslateText = decltype(&TrsnslateText);
using PFN_GetLeftTopPos = decltype(&GetLeftTopPos);
using PFN_GC_XWGC = decltype(&GC_XWGC);
using PFN_GC_UPDATE = decltype(&GC_UPDATE);
using PFN_PDF_CONF_WRITE = decltype(&PDF_CONF_WRITE);
using PFN_PDF_CONF_READ = decltype(&PDF_CONF_READ);
using PFN_FileEdit = decltype(&FileEdit);
using PFN_SetDatumConfigure = decltype(&SetDatumConfigure);
using PFN_GC_HoleConfigure = decltype(&GC_HoleConfigure);
using PFN_GC_ShaftConfigure = decltype(&GC_ShaftConfigure);
using PFN_GC_BaseShaftHoleConfigure = decltype(&GC_BaseShaftHoleConfigure);
using PFN_GC_NoteItemEdit = decltype(&GC_NoteItemEdit);
using PFN_NOTE_FONT_EDIT = decltype(&NOTE_FONT_EDIT);
using PFN_HOLE_MARK_SET = decltype(&HOLE_MARK_SET);
using PFN_SymbolManager = decltype(&SymbolManager);
using PFN_FormatBarCode = decltype(&FormatBarCode);
