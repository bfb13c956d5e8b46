// The one path function at the OS boundary: narrow GBK Windows paths as the add-ins build them
// (`c:\x\pdf\pdf_conf.xml`, `pdf\pdf_conf.xml`, GBK names) become UTF-8 Linux paths.
#pragma once

#include <string>
#include <string_view>

namespace win {

// GBK Windows path -> UTF-8 Linux path. The text is decoded first, then `\` becomes `/`
// (a GBK trail byte 0x5C stays inside its character). A drive prefix `X:` is replaced by the
// drive's root (see SetDriveRoot). Repeated separators collapse to one. Names are looked up as
// Windows does, without regard to ASCII case: for each component that does not exist under its
// exact name, an existing entry of the parent that differs only in ASCII case is used (the
// first such entry in byte order). Components below the first missing one are kept as given.
std::string ToLinuxPath(std::string_view windows_path);

// UTF-8 Linux path -> GBK Windows path: the longest configured drive root that holds the path
// becomes `X:`, every `/` becomes `\`. A path under no configured root keeps its own form
// with backslashes (`/opt/a/b.dll` -> `\opt\a\b.dll`), which ToLinuxPath maps back.
std::string ToWindowsPath(std::string_view linux_path);

// Root directory (UTF-8 Linux path) that the drive letter maps to; case of the letter does not
// matter. An unconfigured drive maps to `/`. An empty root removes the setting. The roots start
// from the environment variables WIN_DRIVE_A ... WIN_DRIVE_Z, and programs started through
// win/process.h get the roots configured at that moment in those variables.
void SetDriveRoot(char drive, std::string linux_root);
std::string DriveRoot(char drive);
// Drops the configured roots: the environment is read again at the next use.
void ResetDriveRoots();

}  // namespace win
