// The symbol manager's tree of the user-symbol library, filled from the index Folder.xml.
#pragma once

#include "afx/cstring.h"
#include "afx/kit/column_tree.h"

// One column "符号列表" of 180 pixels, and in the second header an empty column as wide as a
// vertical scroll bar plus 5.
void SetupSymbolTreeHeader(CColumnTreeCtrl& tree);

// Empties the tree, then, when the index holds its root element "dir", adds the root item and
// one item per element "file" below it, nested as in the index, and expands the root. Images:
// 0 the root, 1 an item with children or without a dot after its first character, 2 the rest.
void LoadFolderTree(CColumnTreeCtrl& tree, const CString& index);
// The same from an index held in a document.
class CXmlDoc;
void LoadFolderTree(CColumnTreeCtrl& tree, const CXmlDoc& index);

// The file behind an item: the root's label without its trailing backslash, then a backslash and
// the label of each item down to this one.
CString GetTreeItemPath(const CColumnTreeCtrl& tree, HTREEITEM item);
