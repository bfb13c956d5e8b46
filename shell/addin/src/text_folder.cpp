// The add-in folder of the calling add-in, narrow (GBK).
#include "addin/addin_frame.h"

CString GetTextFolder() {
  KitPath folder;
  char narrow[2 * 261];
  KitTextFolderGet(folder);
  KitWideToString(narrow, folder, sizeof narrow);
  return CString(narrow);
}
