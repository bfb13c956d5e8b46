// Placeholder definitions of the drawing calls: each fails until the drawing model is built.
#include "host/kit.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

extern "C" {

// Each extern "C" call below returns KIT_E_GENERAL at once and neither reads nor writes its
// arguments. Output parameters therefore keep whatever the caller put in them, and no handle is
// allocated, filled or released.
ProError ProMdlDataGet(ProMdl mdl, KitMdldata* data) { return KIT_E_GENERAL; }
ProError ProMdlDelete(ProMdl mdl) { return KIT_E_GENERAL; }
// The path is not parsed: dir, name, ext and *version keep their previous contents.
ProError ProFilenameParse(const wchar_t* path, KitPath dir, KitName name, KitName ext, int* version) { return KIT_E_GENERAL; }
// No drawing is created, and *drawing keeps whatever value it held before the call, so a caller
// that ignores the error works with that old value.
ProError ProDrawingFromTmpltCreate(const wchar_t* name, const wchar_t* template_name, KitMdldata* data, int options, ProDrawing* drawing) { return KIT_E_GENERAL; }
// *sheet is not written; CurrentSheet below reports 0 in the same situation.
ProError ProDrawingCurrentSheetGet(ProDrawing drawing, int* sheet) { return KIT_E_GENERAL; }
ProError ProDrawingSheetUnitsGet(ProDrawing drawing, int sheet, KitUnititem* units) { return KIT_E_GENERAL; }
// conv is left untouched, so no unit factor can be read from it.
ProError ProUnitConversionCalculate(KitUnititem* from, KitUnititem* to, KitUnitconv* conv) { return KIT_E_GENERAL; }
// Neither this call nor the overlay call below hands out a view, so no ProView exists for placing
// items on a sheet's background or overlay.
ProError ProDrawingBackgroundViewGet(ProDrawing drawing, int sheet, ProView* view) { return KIT_E_GENERAL; }
ProError ProDrawingOverlayviewGet(ProDrawing drawing, int sheet, ProView* view) { return KIT_E_GENERAL; }
// matrix is not filled, not even with an identity, so its sixteen values are the caller's own.
ProError ProDrawingViewTransformGet(ProDrawing drawing, ProView view, ProBoolean to_drawing, KitMatrix matrix) { return KIT_E_GENERAL; }
// No curve data is allocated. The line and arc init calls and KitCurvedataFree after it return the
// same code whatever handle they get, and nothing is freed.
ProError ProCurvedataAlloc(ProCurvedata* curve) { return KIT_E_GENERAL; }
ProError KitCurveLineInit(ProCurvedata curve, const double end1[3], const double end2[3]) { return KIT_E_GENERAL; }
ProError KitCurveArcInit(ProCurvedata curve, const double vector1[3], const double vector2[3], const double origin[3], double start_angle, double end_angle, double radius) { return KIT_E_GENERAL; }
ProError KitCurvedataFree(ProCurvedata curve) { return KIT_E_GENERAL; }
// No entity data object exists. Its width, view, color and curve setters and getters return the
// same code for any handle, null included.
ProError ProDtlentitydataAlloc(ProDrawing drawing, ProDtlentitydata* data) { return KIT_E_GENERAL; }
ProError ProDtlentitydataFree(ProDtlentitydata data) { return KIT_E_GENERAL; }
ProError ProDtlentitydataCurveSet(ProDtlentitydata data, ProCurvedata curve) { return KIT_E_GENERAL; }
ProError ProDtlentitydataCurveGet(ProDtlentitydata data, ProCurvedata curve) { return KIT_E_GENERAL; }
ProError ProDtlentitydataWidthSet(ProDtlentitydata data, double width) { return KIT_E_GENERAL; }
ProError ProDtlentitydataViewSet(ProDtlentitydata data, ProView view) { return KIT_E_GENERAL; }
ProError ProDtlentitydataColorSet(ProDtlentitydata data, KitColor* color) { return KIT_E_GENERAL; }
ProError ProDtlentitydataColorGet(ProDtlentitydata data, KitColor* color) { return KIT_E_GENERAL; }
// No entity is added to the drawing or to the definition symdef names, and *entity is not set.
ProError ProDtlentityCreate(ProDrawing drawing, ProDtlsymdef* symdef, ProDtlentitydata data, ProDtlentity* entity) { return KIT_E_GENERAL; }
ProError ProDtlentityDataGet(ProDtlentity* entity, ProView view, ProDtlentitydata* data) { return KIT_E_GENERAL; }
ProError ProDtlentityDelete(ProDtlentity* entity) { return KIT_E_GENERAL; }
// No selection is made and neither *selections nor *count is written. A loop over *count therefore
// sees only the value the caller stored there.
ProError ProSelect(const char* filter, int max_count, void* preselections, void* filter_functions, void* selection_env, void* applications, ProSelection** selections, int* count) { return KIT_E_GENERAL; }
ProError ProSelectionModelitemGet(ProSelection selection, ProModelitem* item) { return KIT_E_GENERAL; }
ProError ProSelectionViewGet(ProSelection selection, ProView* view) { return KIT_E_GENERAL; }
ProError ProSelectionPoint3dGet(ProSelection selection, KitPoint3d point) { return KIT_E_GENERAL; }
ProError ProSelectionAsmcomppathGet(ProSelection selection, ProAsmcomppath* path) { return KIT_E_GENERAL; }
// Nothing is drawn or recorded, which matches TemporaryCircles below returning an empty list.
ProError ProGraphicsCircleDraw(const double center[3], double radius) { return KIT_E_GENERAL; }
// *attach is not allocated. The get and free calls for attachments return the same code and touch
// none of their outputs.
ProError ProDtlattachAlloc(int type, ProView view, const double location[3], ProSelection selection, ProDtlattach* attach) { return KIT_E_GENERAL; }
ProError ProDtlattachGet(ProDtlattach attach, int* type, ProView* view, KitPoint3d location, ProSelection* selection) { return KIT_E_GENERAL; }
ProError ProDtlattachFree(ProDtlattach attach) { return KIT_E_GENERAL; }
// Note text, line and data objects are never allocated here or by the allocators below. Their
// setters, collectors and free calls store, hand out and release nothing, and
// ProDtlnotetextStringGet leaves *string unset.
ProError ProDtlnotetextAlloc(ProDtlnotetext* text) { return KIT_E_GENERAL; }
ProError ProDtlnotetextStringSet(ProDtlnotetext text, const wchar_t* string) { return KIT_E_GENERAL; }
ProError ProDtlnotetextStringGet(ProDtlnotetext text, wchar_t** string) { return KIT_E_GENERAL; }
ProError ProDtlnotetextHeightSet(ProDtlnotetext text, double height) { return KIT_E_GENERAL; }
ProError ProDtlnotetextWidthSet(ProDtlnotetext text, double width_factor) { return KIT_E_GENERAL; }
ProError ProDtlnotetextFontSet(ProDtlnotetext text, const wchar_t* font) { return KIT_E_GENERAL; }
ProError ProDtlnotetextThicknessSet(ProDtlnotetext text, double thickness) { return KIT_E_GENERAL; }
ProError KitDtlnotetextFree(ProDtlnotetext text) { return KIT_E_GENERAL; }
ProError ProDtlnotelineAlloc(ProDtlnoteline* line) { return KIT_E_GENERAL; }
ProError ProDtlnotelineTextAdd(ProDtlnoteline line, ProDtlnotetext text) { return KIT_E_GENERAL; }
ProError ProDtlnotelineTextsCollect(ProDtlnoteline line, ProDtlnotetext** texts) { return KIT_E_GENERAL; }
ProError KitDtlnotelineFree(ProDtlnoteline line) { return KIT_E_GENERAL; }
ProError ProDtlnotedataAlloc(ProDrawing drawing, ProDtlnotedata* data) { return KIT_E_GENERAL; }
ProError ProDtlnotedataFree(ProDtlnotedata data) { return KIT_E_GENERAL; }
ProError ProDtlnotedataAttachmentSet(ProDtlnotedata data, ProDtlattach attach) { return KIT_E_GENERAL; }
ProError ProDtlnotedataAttachmentGet(ProDtlnotedata data, ProDtlattach* attach) { return KIT_E_GENERAL; }
ProError ProDtlnotedataLeadersCollect(ProDtlnotedata data, ProDtlattach** leaders) { return KIT_E_GENERAL; }
ProError ProDtlnotedataColorSet(ProDtlnotedata data, KitColor* color) { return KIT_E_GENERAL; }
ProError ProDtlnotedataColorGet(ProDtlnotedata data, KitColor* color) { return KIT_E_GENERAL; }
ProError ProDtlnotedataAngleSet(ProDtlnotedata data, double angle) { return KIT_E_GENERAL; }
ProError ProDtlnoteldataLinesSet(ProDtlnotedata data, ProDtlnoteline* lines) { return KIT_E_GENERAL; }
ProError ProDtlnotedataLinesCollect(ProDtlnotedata data, ProDtlnoteline** lines) { return KIT_E_GENERAL; }
// No note is created, read, shown, removed or deleted by this call or the four after it. *note and
// *data keep the caller's values.
ProError ProDtlnoteCreate(ProDrawing drawing, ProDtlsymdef* symdef, ProDtlnotedata data, ProDtlnote* note) { return KIT_E_GENERAL; }
ProError ProDtlnoteDataGet(ProDtlnote* note, ProDtlsymdef* symdef, int display_mode, ProDtlnotedata* data) { return KIT_E_GENERAL; }
ProError ProDtlnoteShow(ProDtlnote* note) { return KIT_E_GENERAL; }
ProError ProDtlnoteRemove(ProDtlnote* note) { return KIT_E_GENERAL; }
ProError ProDtlnoteDelete(ProDtlnote* note) { return KIT_E_GENERAL; }
// envelope is not written, so all four corners are whatever the caller's array already held.
ProError ProDtlnoteLineEnvelopeGet(ProDtlnote* note, int line_index, KitPoint3d envelope[4]) { return KIT_E_GENERAL; }
// *notes is not set, so no array is handed out for the caller to free.
ProError ProDrawingDtlnotesCollect(ProDrawing drawing, ProDtlsymdef* symdef, int sheet, ProDtlnote** notes) { return KIT_E_GENERAL; }
// Symbol definition attachments, definition data and definitions are not created, read, modified
// or deleted. ProDtlsymdefdataNameGet leaves name unwritten.
ProError ProDtlsymdefattachAlloc(int type, int entity_id, double parameter, const double location[3], ProDtlsymdefattach* attach) { return KIT_E_GENERAL; }
ProError ProDtlsymdefattachFree(ProDtlsymdefattach attach) { return KIT_E_GENERAL; }
ProError ProDtlsymdefdataAlloc(ProDrawing drawing, ProDtlsymdefdata* data) { return KIT_E_GENERAL; }
ProError ProDtlsymdefdataFree(ProDtlsymdefdata data) { return KIT_E_GENERAL; }
ProError ProDtlsymdefdataPathSet(ProDtlsymdefdata data, const wchar_t* path) { return KIT_E_GENERAL; }
ProError ProDtlsymdefdataNameGet(ProDtlsymdefdata data, KitName name) { return KIT_E_GENERAL; }
ProError ProDtlsymdefdataHeighttypeSet(ProDtlsymdefdata data, int height_type) { return KIT_E_GENERAL; }
ProError ProDtlsymdefdataAttachAdd(ProDtlsymdefdata data, ProDtlsymdefattach attach) { return KIT_E_GENERAL; }
ProError ProDtlsymdefCreate(ProDrawing drawing, ProDtlsymdefdata data, ProDtlsymdef* symdef) { return KIT_E_GENERAL; }
ProError ProDtlsymdefDataGet(ProDtlsymdef* symdef, ProDtlsymdefdata* data) { return KIT_E_GENERAL; }
ProError ProDtlsymdefModify(ProDtlsymdef* symdef, ProDtlsymdefdata data) { return KIT_E_GENERAL; }
ProError ProDtlsymdefDelete(ProDtlsymdef* symdef) { return KIT_E_GENERAL; }
// No .sym file is read from dir and name, update has no effect, and *symdef is not set.
ProError ProDrawingDtlsymdefRetrieve(ProDrawing drawing, const wchar_t* dir, const wchar_t* name, int version, ProBoolean update, ProDtlsymdef* symdef) { return KIT_E_GENERAL; }
// prompt and value are not copied anywhere. ProDtlvartextDataGet leaves both output lines
// unwritten.
ProError ProDtlvartextAlloc(const wchar_t* prompt, const wchar_t* value, ProDtlvartext* vartext) { return KIT_E_GENERAL; }
ProError ProDtlvartextDataGet(ProDtlvartext vartext, KitLine prompt, KitLine value) { return KIT_E_GENERAL; }
ProError KitDtlvartextFree(ProDtlvartext vartext) { return KIT_E_GENERAL; }
// No instance data is allocated. Each instance-data setter and collector below returns the same
// code and neither stores nor hands out anything.
ProError ProDtlsyminstdataAlloc(ProMdl mdl, ProDtlsyminstdata* data) { return KIT_E_GENERAL; }
ProError ProDtlsyminstdataFree(ProDtlsyminstdata data) { return KIT_E_GENERAL; }
ProError ProDtlsyminstdataDefSet(ProDtlsyminstdata data, ProDtlsymdef* symdef) { return KIT_E_GENERAL; }
ProError ProDtlsyminstdataDefGet(ProDtlsyminstdata data, ProDtlsymdef* symdef) { return KIT_E_GENERAL; }
ProError ProDtlsyminstdataAttachtypeSet(ProDtlsyminstdata data, int type) { return KIT_E_GENERAL; }
ProError ProDtlsyminstdataAttachmentSet(ProDtlsyminstdata data, ProDtlattach attach) { return KIT_E_GENERAL; }
ProError ProDtlsyminstdataAttachmentGet(ProDtlsyminstdata data, ProDtlattach* attach) { return KIT_E_GENERAL; }
ProError ProDtlsyminstdataAngleSet(ProDtlsyminstdata data, double angle) { return KIT_E_GENERAL; }
ProError ProDtlsyminstdataScaledheightSet(ProDtlsyminstdata data, double height) { return KIT_E_GENERAL; }
// Neither is_default nor length is kept, so an Instance's elbow_default and elbow_length cannot be
// changed through this call.
ProError ProDtlsyminstdataElbowlengthSet(ProDtlsyminstdata data, ProBoolean is_default, double length) { return KIT_E_GENERAL; }
ProError ProDtlsyminstdataLeadersSet(ProDtlsyminstdata data, ProDtlattach* leaders) { return KIT_E_GENERAL; }
ProError ProDtlsyminstdataLeadersCollect(ProDtlsyminstdata data, ProDtlattach** leaders) { return KIT_E_GENERAL; }
ProError ProDtlsyminstdataVartextsSet(ProDtlsyminstdata data, ProDtlvartext* vartexts) { return KIT_E_GENERAL; }
ProError ProDtlsyminstdataVartextAdd(ProDtlsyminstdata data, ProDtlvartext vartext) { return KIT_E_GENERAL; }
ProError ProDtlsyminstdataVartextsCollect(ProDtlsyminstdata data, ProDtlvartext** vartexts) { return KIT_E_GENERAL; }
// No instance is placed on the drawing and *instance is not set. The data, modify, show, remove
// and delete calls after it act on nothing.
ProError ProDtlsyminstCreate(ProMdl mdl, ProDtlsyminstdata data, ProDtlsyminst* instance) { return KIT_E_GENERAL; }
ProError ProDtlsyminstDataGet(ProDtlsyminst* instance, int display_mode, ProDtlsyminstdata* data) { return KIT_E_GENERAL; }
ProError ProDtlsyminstModify(ProDtlsyminst* instance, ProDtlsyminstdata data) { return KIT_E_GENERAL; }
ProError ProDtlsyminstShow(ProDtlsyminst* instance) { return KIT_E_GENERAL; }
ProError ProDtlsyminstRemove(ProDtlsyminst* instance) { return KIT_E_GENERAL; }
ProError ProDtlsyminstDelete(ProDtlsyminst* instance) { return KIT_E_GENERAL; }
// *instances is not written, so no instance array is handed out.
ProError ProDrawingDtlsyminstsCollect(ProDrawing drawing, int sheet, ProDtlsyminst** instances) { return KIT_E_GENERAL; }
// *item is not initialised from owner, id and type.
ProError ProModelitemInit(ProMdl owner, int id, int type, ProModelitem* item) { return KIT_E_GENERAL; }
// matrix is not filled. The point and vector evaluators below likewise leave result unwritten.
ProError ProAsmcomppathTrfGet(ProAsmcomppath* path, ProBoolean bottom_up, KitMatrix matrix) { return KIT_E_GENERAL; }
ProError ProPntTrfEval(const double point[3], KitMatrix matrix, double result[3]) { return KIT_E_GENERAL; }
ProError ProVectorTrfEval(const double vector[3], KitMatrix matrix, double result[3]) { return KIT_E_GENERAL; }

}  // extern "C"

#include "host/drawing_session.h"

namespace host {
// Queued picks are dropped, so PendingSelectAnswers keeps returning 0 and there is never an answer
// waiting for a selection call.
void QueueSelect(const std::vector<Pick>&) {}
int PendingSelectAnswers() { return 0; }
void AddSearchFolder(const std::string&) {}
// Each reader below returns an empty list or 0 for any model and sheet. These are the same results
// the session readers give for a model that has no drawing.
std::vector<SheetInfo> Sheets(ProMdl) { return {}; }
int CurrentSheet(ProMdl) { return 0; }
std::vector<ViewInfo> Views(ProMdl) { return {}; }
std::vector<NoteInfo> Notes(ProMdl, int) { return {}; }
std::vector<EntityInfo> Entities(ProMdl, int) { return {}; }
std::vector<DefinitionInfo> Definitions(ProMdl) { return {}; }
std::vector<NoteInfo> DefinitionNotes(ProMdl, int) { return {}; }
std::vector<EntityInfo> DefinitionEntities(ProMdl, int) { return {}; }
std::vector<InstanceInfo> Instances(ProMdl, int) { return {}; }
std::vector<std::vector<double>> TemporaryCircles() { return {}; }
// No sheet is rendered and the output path is ignored. error is written only when it is non-null,
// so callers may pass nullptr.
bool RenderSheet(ProMdl, int, const std::string&, std::string* error) {
  if (error) *error = "rendering is not built yet";
  return false;
}
}  // namespace host
