// Package: the program's folder stands alone. The headers the program includes from the project
// (the fixed-point run-time header and what it includes), the C sources its blocks add (the audio
// and MIDI host-library run time), the libraries it links or opens by path (the device libraries)
// and the files its devices read are copied into the folder, from where this build has them, and
// the compile command and the device names name them relative to the folder, the command's
// working folder.
#include <cg/fixpt_lowering.h>
#include <cg/ir.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "model_codegen_run.h"

namespace tools::detail {

namespace fs = std::filesystem;

namespace {

constexpr const char *kIncludeFolder = "include";  // headers found through the include folders
constexpr const char *kSourceFolder = "src";       // further C sources and the headers beside them
constexpr const char *kLibraryFolder = "lib";      // libraries linked or opened at run time

std::string readText(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The names a C text includes (#include "name" and #include <name>).
std::vector<std::string> includedNames(const std::string &text) {
  std::vector<std::string> names;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') continue;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) continue;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) continue;
    const size_t end = line.find(line[i] == '"' ? '"' : '>', i + 1);
    if (end != std::string::npos && end > i + 1) names.push_back(line.substr(i + 1, end - i - 1));
  }
  return names;
}

// A name that stays below the folder it is looked up in.
bool confinedName(const std::string &name) {
  const fs::path p(name);
  if (p.is_absolute()) return false;
  return std::none_of(p.begin(), p.end(), [](const fs::path &part) { return part == ".."; });
}

bool isFile(const fs::path &p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// Copies the files into the program's folder, each once, and lists them.
class Packer {
 public:
  Packer(const fs::path &dir, std::vector<std::string> &files) : dir_(dir), files_(files) {}

  // Copies `from` to the folder's `to` (relative); false when `to` already holds another file.
  bool copy(const fs::path &from, const fs::path &to) {
    const std::string key = to.generic_string();
    if (auto it = copied_.find(key); it != copied_.end()) return it->second == fs::weakly_canonical(from);
    std::error_code ec;
    fs::create_directories((dir_ / to).parent_path(), ec);
    fs::copy_file(from, dir_ / to, fs::copy_options::overwrite_existing, ec);
    if (ec) refuse("cannot copy " + from.string() + " into " + (dir_ / to).string() + ": " + ec.message());
    copied_[key] = fs::weakly_canonical(from);
    files_.push_back(key);
    return true;
  }

  // The headers `text` includes that lie in the project: a quoted name beside the including file
  // (`besideFrom`, copied beside it at `besideTo`), else in one of the include folders (copied
  // into include/); then what those include. Names found in none are the C library's.
  void copyHeaders(const std::string &text, const fs::path &besideFrom, const fs::path &besideTo,
                   const std::vector<fs::path> &includeDirs) {
    for (const std::string &name : includedNames(text)) {
      if (!confinedName(name)) continue;
      fs::path from, to;
      if (!besideFrom.empty() && isFile(besideFrom / name)) {
        from = besideFrom / name;
        to = besideTo / name;
      } else {
        for (const fs::path &d : includeDirs)
          if (isFile(d / name)) {
            from = d / name;
            to = fs::path(kIncludeFolder) / name;
            break;
          }
      }
      if (from.empty() || copied_.count(to.generic_string())) continue;
      if (!copy(from, to)) refuse("two headers of the program's build are both named " + to.generic_string());
      copyHeaders(readText(from), from.parent_path(), to.parent_path(), includeDirs);
    }
  }

  bool any(const std::string &folder) const {
    return std::any_of(copied_.begin(), copied_.end(),
                       [&](const auto &c) { return c.first.rfind(folder + "/", 0) == 0; });
  }

 private:
  fs::path dir_;
  std::vector<std::string> &files_;
  std::map<std::string, fs::path> copied_;
};

// A free name for `base` in `taken` (base, base_2, base_3, ...).
std::string freeName(const std::string &base, const std::set<std::string> &taken) {
  std::string name = base;
  for (int i = 2; taken.count(name); ++i) name = base + "_" + std::to_string(i);
  return name;
}

// Every char-array local of the unit's functions initialized with `from` now holds `to`.
void replaceStringLocals(CG::Ctx &ctx, const std::string &from, const std::string &to) {
  std::vector<CG::Stmt *> todo;
  for (CG::Function *f : ctx.functions()) todo.insert(todo.end(), f->body.begin(), f->body.end());
  while (!todo.empty()) {
    CG::Stmt *s = todo.back();
    todo.pop_back();
    if (!s) continue;
    if (s->kind == CG::StmtKind::Decl && s->var && s->var->hasStringInit && s->var->stringInit == from) {
      s->var->stringInit = to;
      s->var->type = CG::TypeFactory::matrixType(CG::TypeFactory::charType(), static_cast<int64_t>(to.size()) + 1);
    }
    todo.insert(todo.end(), s->body.begin(), s->body.end());
    for (auto &b : s->branches) todo.insert(todo.end(), b.second.begin(), b.second.end());
    todo.insert(todo.end(), s->elseBody.begin(), s->elseBody.end());
    todo.push_back(s->init);
    todo.push_back(s->step);
  }
}

// A library given by path, then (for a shared library) the shared libraries of its folder that it
// names, and theirs: the ones this build made that it needs.
std::vector<fs::path> withBuildDependencies(const fs::path &library) {
  std::vector<fs::path> out{library};
  if (library.extension() != ".so") return out;
  std::vector<fs::path> candidates;
  std::error_code ec;
  for (const fs::directory_entry &e : fs::directory_iterator(library.parent_path(), ec))
    if (e.path().extension() == ".so" && e.is_regular_file(ec)) candidates.push_back(e.path());
  for (size_t i = 0; i < out.size(); ++i) {
    const std::string bytes = readText(out[i]);
    for (const fs::path &c : candidates) {
      const std::string name = c.filename().string();
      if (std::find(out.begin(), out.end(), c) != out.end()) continue;
      // A needed library's name stands in the dynamic string table, ended by a zero byte.
      if (bytes.find(std::string(1, '\0') + name + std::string(1, '\0')) != std::string::npos) out.push_back(c);
    }
  }
  return out;
}

}  // namespace

void ModelCodegenRun::prepareFolder() {
  if (!options_.outDir.empty()) {
    dir_ = fs::absolute(options_.outDir);
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (!fs::is_directory(dir_)) refuse("cannot create the folder " + dir_.string());
  } else {
    temp_ = std::make_unique<CG::TempDir>("tessaryn-codegen");
    dir_ = temp_->path();
  }
}

// A file a device writes inside the folder is named relative to it; one outside it (without
// --out, in the folder the command runs in) keeps its absolute path. A file a device reads is
// copied into the folder, under device_inputs/ as it lies in the model's folder.
void ModelCodegenRun::placeDeviceFiles() {
  const fs::path dir = fs::weakly_canonical(dir_);
  std::set<std::string> writtenTops;  // first names of the written files' paths inside the folder
  auto inside = [&](const std::string &path, const fs::path &folder) -> std::optional<fs::path> {
    const fs::path rel = fs::weakly_canonical(path).lexically_relative(folder);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    return rel;
  };
  for (const engine::DeviceFile &f : deviceNames_)
    if (f.writes)
      if (auto rel = inside(f.resolved, dir)) writtenTops.insert(rel->begin()->string());
  const std::string inputs = freeName("device_inputs", writtenTops);
  const fs::path modelFolder = fs::weakly_canonical(model_.folder.empty() ? fs::current_path() : fs::path(model_.folder));
  Packer packer(dir_, packageFiles_);
  for (const engine::DeviceFile &f : distinctFiles(deviceNames_)) {
    const std::string prefix = blockOf_.at(f.block)->deliverable == "blk_midiin" ? "script:" : "wav:";
    ProgramDevice d{f.block, f.resolved, f.writes, f.resolved};
    if (f.writes) {
      if (auto rel = inside(f.resolved, dir)) d.file = rel->generic_string();
    } else {
      const auto rel = inside(f.resolved, modelFolder);
      const fs::path to = fs::path(inputs) / (rel ? *rel : fs::path(f.resolved).filename());
      // A file that is not there is named all the same: the program's device reports it, as the
      // simulation's does.
      if (isFile(f.resolved)) packer.copy(f.resolved, to);
      d.file = to.generic_string();
    }
    if (d.file != f.resolved) replaceStringLocals(session_->unit().ctx(), prefix + f.resolved, prefix + d.file);
    programDevices_.push_back(std::move(d));
  }
}

// The build's own files in the folder: the project's headers the program includes (the
// fixed-point run-time header with what it includes) in include/, the blocks' C sources with the
// headers beside them in src/, the libraries named by path and the libraries opened at run time
// in lib/. The command then names them relative to the folder and no folder outside it.
CG::CompileOptions ModelCodegenRun::packageBuild() {
  CG::CompileOptions copt = options_.compile;
  const CG::BuildInfo &bi = session_->unit().ctx().buildInfo;
  std::vector<fs::path> includeDirs;
  std::vector<std::string> relativeIncludeDirs;
  auto addIncludeDir = [&](const std::string &d) {
    if (fs::path(d).is_absolute())
      includeDirs.push_back(d);
    else
      relativeIncludeDirs.push_back(d);
  };
  for (const std::string &d : copt.includeDirs) addIncludeDir(d);
  for (const std::string &d : bi.includeDirs) addIncludeDir(d);
  if (auto fx = CG::defaultFixptLowering())
    for (const std::string &d : fx->includeDirs()) addIncludeDir(d);
  copt.fixptIncludeDirs = false;

  Packer packer(dir_, packageFiles_);
  packer.copyHeaders(result_.source, {}, {}, includeDirs);
  std::vector<std::string> sources;
  for (const std::string &s : copt.extraSources) sources.push_back(s);
  for (const std::string &s : bi.sources) sources.push_back(s);
  copt.extraSources.clear();
  for (const std::string &s : sources) {
    if (!fs::path(s).is_absolute()) {
      copt.extraSources.push_back(s);
      continue;
    }
    const fs::path to = fs::path(kSourceFolder) / fs::path(s).filename();
    if (!packer.copy(s, to)) refuse("two sources of the program's build are both named " + to.generic_string());
    packer.copyHeaders(readText(s), fs::path(s).parent_path(), to.parent_path(), includeDirs);
    copt.extraSources.push_back(to.generic_string());  // the command passes a source once
  }
  copt.includeDirs = relativeIncludeDirs;
  if (packer.any(kIncludeFolder)) copt.includeDirs.insert(copt.includeDirs.begin(), kIncludeFolder);

  std::vector<std::string> libraries = copt.libraries;
  libraries.insert(libraries.end(), bi.libraries.begin(), bi.libraries.end());
  copt.libraries.clear();
  for (const std::string &l : libraries) {
    if (!fs::path(l).is_absolute()) {
      // A library named by its name once, where it first comes (the sanitizers' first of all).
      if (std::find(copt.libraries.begin(), copt.libraries.end(), l) == copt.libraries.end()) copt.libraries.push_back(l);
      continue;
    }
    // A shared library of this build may need others of it, which it finds through its folder
    // in the build tree: they are copied too and linked by the program, so that the loader takes
    // them from lib/ before that library asks for them.
    for (const fs::path &from : withBuildDependencies(l)) {
      const fs::path to = fs::path(kLibraryFolder) / from.filename();
      if (!packer.copy(from, to)) refuse("two libraries of the program's build are both named " + to.generic_string());
      if (std::find(copt.libraries.begin(), copt.libraries.end(), to.generic_string()) == copt.libraries.end())
        copt.libraries.push_back(to.generic_string());
    }
  }
  for (const std::string &l : bi.loadedLibraries)
    if (!packer.copy(l, fs::path(kLibraryFolder) / fs::path(l).filename()))
      refuse("two libraries of the program's build are both named " + fs::path(l).filename().string());
  copt.loadedLibraries.clear();
  copt.defines.insert(copt.defines.end(), bi.defines.begin(), bi.defines.end());
  return copt;
}

}  // namespace tools::detail
