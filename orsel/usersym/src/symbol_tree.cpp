// The tree of the user-symbol library.
#include "usersym/symbol_tree.h"

#include "xml/xml_doc.h"

void SetupSymbolTreeHeader(CColumnTreeCtrl& tree) {
  tree.InsertColumn(0, "符号列表", LVCFMT_LEFT, 180);
  tree.InsertSecondHeaderColumn(0, "", LVCFMT_LEFT, GetSystemMetrics(SM_CXVSCROLL) + 5);
  tree.UpdateColumns();
}

namespace {

// Returns the value of the first attribute with that name. It returns an empty string when there
// is none, so an entry without "file_name" gets an empty label.
CString Attribute(const CXmlDoc& doc, int element, LPCTSTR name) {
  for (const CXmlDoc::Attrib& a : doc.GetElementAttribs(element))
    if (a.name == name) return a.value;
  return CString();
}

void AddChildItems(CColumnTreeCtrl& tree, const CXmlDoc& doc, int element, HTREEITEM parent) {
  // A start of 0 finds the first "file" child, and passing the last child found gives the next
  // one. A return of 0 ends the loop.
  for (int child = doc.FindNamedElement(element, 0, "file"); child;
       child = doc.FindNamedElement(element, child, "file")) {
    const CString label = Attribute(doc, child, "file_name");
    HTREEITEM item = tree.InsertItem(label, 0, parent);
    // Children are added before the image is chosen so that ItemHasChildren can see them.
    AddChildItems(tree, doc, child, item);
    // An item with children, or one whose label has no dot after its first character, is shown as
    // a folder (image 1). For example, "arrow" and ".usf" are folders, while "a.usf" is a file
    // (image 2).
    const bool folder_like = tree.ItemHasChildren(item) || label.Find('.', 1) < 0;
    tree.SetItemImage(item, folder_like ? 1 : 2, folder_like ? 1 : 2);
  }
}

}  // namespace

void LoadFolderTree(CColumnTreeCtrl& tree, const CString& index) {
  CXmlDoc doc;
  const bool read = CXmlDoc::LoadFileToString(index, doc.m_doc_text, doc.m_result, doc.m_doc_flags);
  // A missing or unreadable index empties the tree instead of leaving the previous listing.
  if (!read) {
    tree.DeleteAllItems();
    return;
  }
  doc.ParseDocument();
  LoadFolderTree(tree, doc);
}

void LoadFolderTree(CColumnTreeCtrl& tree, const CXmlDoc& index) {
  tree.DeleteAllItems();
  const int root = index.FindNamedElement(0, 0, "dir");
  if (!root) return;
  HTREEITEM root_item = tree.InsertItem(Attribute(index, root, "dir"), 0);
  AddChildItems(tree, index, root, root_item);
  tree.Expand(root_item, TVE_EXPAND);
}

CString GetTreeItemPath(const CColumnTreeCtrl& tree, HTREEITEM item) {
  CString label = tree.GetItemText(item);
  HTREEITEM parent = tree.GetParentItem(item);
  // The root's label loses its last character ("D:\\sym\\" gives "D:\\sym"), and an empty label
  // stays empty. Each lower level adds "\\" and its label, so a file one folder down becomes root
  // + "\\folder\\file".
  if (!parent) return label.Left(label.GetLength() > 0 ? label.GetLength() - 1 : 0);
  return GetTreeItemPath(tree, parent) + "\\" + label;
}
