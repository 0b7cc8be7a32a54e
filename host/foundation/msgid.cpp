#include <resource_core/BaseMsgID.h>

namespace resource_core {

std::string argText(const BaseMsgID::Arg &arg) {
  switch (arg.index()) {
    case 0:
      return std::to_string(std::get<0>(arg));
    case 1:
      return std::get<1>(arg);
    default: {
      std::string out;
      for (char16_t c : std::get<2>(arg)) out += c < 0x80 ? static_cast<char>(c) : '?';
      return out;
    }
  }
}

}  // namespace resource_core
