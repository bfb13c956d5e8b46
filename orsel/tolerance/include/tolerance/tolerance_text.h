// Text type of the tolerance services: narrow GBK text.
#pragma once

#include <string>

namespace orsel {

using TolText = std::string;

}  // namespace orsel
