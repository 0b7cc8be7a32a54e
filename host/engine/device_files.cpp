#include <engine/device_files.h>
#include <engine/diagnostic.h>
#include <qy.h>

#include <filesystem>
#include <optional>

namespace engine {

namespace {

namespace fs = std::filesystem;

// The dialog parameter that names a device, and the prefix of a device that is a file.
struct DeviceParameter {
  const char *deliverable;
  int parameter;
  const char *prefix;
  bool writes;
};
constexpr DeviceParameter kDeviceParameters[] = {
    {"blk_audioin", 0, "wav:", false},
    {"blk_audioout", 0, "wav:", true},
    {"aud_audioout", 0, "wav:", true},
    {"blk_midiin", 4, "script:", false},
};

// The blocks keep a device name of at most this many characters (they cut a longer one).
constexpr size_t kLongestDeviceName = 511;

}  // namespace

std::vector<DeviceFile> confineDeviceFiles(Model &model, const std::string &outputFolder) {
  std::vector<DeviceFile> files;
  for (ModelBlock &b : model.blocks) {
    if (b.kind != BlockKind::Deliverable) continue;
    for (const DeviceParameter &d : kDeviceParameters) {
      if (b.deliverable != d.deliverable || static_cast<int>(b.parameters.size()) <= d.parameter) continue;
      qy::ArrayPtr &p = b.parameters[static_cast<size_t>(d.parameter)];
      if (!p || !qyIsChar(p.get())) continue;
      const std::string name = qy::toString(p.get());
      const std::string prefix = d.prefix;
      // "wav:" alone names no file; the device refuses it when it opens.
      if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) continue;
      const std::string path = name.substr(prefix.size());
      const std::string folder = d.writes ? fs::absolute(outputFolder).string() : model.folder;
      const PlacedPath placed = placeInFolder(folder, path);
      if (placed.placement == PlacedPath::Placement::NameTooLong)
        throw engineError("", "dsphost:model:deviceFileNameTooLong",
                          {b.name, path, std::to_string(placed.longestName)});
      if (placed.placement != PlacedPath::Placement::Inside)
        throw engineError("", "dsphost:model:deviceFileOutside",
                          {b.name, path, d.writes ? "the output folder" : "the model's folder"});
      const std::string &resolved = placed.full;
      if (prefix.size() + resolved.size() > kLongestDeviceName)
        throw engineError("", "dsphost:model:deviceNameTooLong", {b.name, path, resolved});
      p.reset(qyCreateString((prefix + resolved).c_str()));
      files.push_back({b.name, d.writes, path, resolved});
    }
  }
  // Once every path is known to stay inside, the folders of the written files are made, as a
  // sink makes its folder.
  for (const DeviceFile &f : files)
    if (f.writes) {
      std::error_code ec;
      fs::create_directories(fs::path(f.resolved).parent_path(), ec);
    }
  return files;
}

}  // namespace engine
