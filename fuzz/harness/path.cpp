// The path function: the input is a Windows path (GBK). Its Linux form holds no backslash and no
// doubled separator, a drive prefix becomes the drive's root, and the Windows form of the result
// leads back to the same Linux path.
#include <cctype>
#include <string>

#include "fuzz_support.h"
#include "win/codepage.h"
#include "win/path.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Drive C is the scratch folder; the other drives map to "/".
  win::SetDriveRoot('C', fuzz::ScratchDir());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string windows(reinterpret_cast<const char*>(data), size);
  const std::string linux_path = win::ToLinuxPath(windows);
  FUZZ_CHECK(linux_path.find('\\') == std::string::npos);
  FUZZ_CHECK(linux_path.find("//") == std::string::npos);
  if (size >= 2 && std::isalpha(data[0]) && data[1] == ':') {
    const std::string root = win::DriveRoot(static_cast<char>(data[0]));
    FUZZ_CHECK(linux_path.compare(0, root.size(), root) == 0);
  }
  // A name found on the disk may have no GBK form; every other path has one.
  std::string gbk;
  if (win::TryUtf8ToGbk(linux_path, gbk)) FUZZ_CHECK(win::ToLinuxPath(win::ToWindowsPath(linux_path)) == linux_path);
  return 0;
}
