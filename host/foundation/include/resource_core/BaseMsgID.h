// The message-id value: a catalog, a key within it and an ordered list of arguments. Blocks
// build it, hand it to the host by const reference, and destroy it; the host looks the key up in
// its catalog and fills in the arguments.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace resource_core {

class BaseMsgID {
 public:
  // Argument slot alternatives, by tag: 0 integer, 1 narrow string, 2 wide (16-bit) string.
  using Arg = std::variant<int64_t, std::string, std::u16string>;

  BaseMsgID() = default;
  // n slots, each holding the integer 0.
  BaseMsgID(std::string catalog, std::string key, size_t n = 0)
      : catalog_(std::move(catalog)), key_(std::move(key)), args_(n, Arg(int64_t{0})) {}

  const std::string &catalog() const { return catalog_; }
  const std::string &key() const { return key_; }
  std::string id() const { return catalog_ + ":" + key_; }

  size_t numArgs() const { return args_.size(); }
  const Arg &arg(size_t i) const { return args_.at(i); }
  Arg &arg(size_t i) { return args_.at(i); }
  const std::vector<Arg> &args() const { return args_; }
  std::vector<Arg> &args() { return args_; }

  void setCatalog(std::string catalog) { catalog_ = std::move(catalog); }
  void setKey(std::string key) { key_ = std::move(key); }
  void resize(size_t n) { args_.resize(n, Arg(int64_t{0})); }

  // A fragment names a dialog parameter inside another message; it has no arguments.
  bool isFragment() const { return args_.empty() && catalog_.find("messagefragment") != std::string::npos; }

  bool operator==(const BaseMsgID &) const = default;

 private:
  std::string catalog_;
  std::string key_;
  std::vector<Arg> args_;
};

// The text of one argument as the host shows it: integers in decimal, wide strings narrowed
// (characters above 0x7f become '?').
std::string argText(const BaseMsgID::Arg &arg);

}  // namespace resource_core
