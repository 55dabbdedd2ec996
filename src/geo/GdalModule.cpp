/*
 * Finds, loads and hands out the one GDAL module of the process. gdal_module() takes the module
 * from an atomic pointer, and only when that is null does it lock, work out the path and load.
 * set_gdal_module swaps the same pointer under the same lock, so a module put there beforehand
 * keeps the loader from running at all.
 */
#include "geo/GdalModule.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>

#include "util/Error.h"

#ifndef QUILLON_GDAL_MODULE_FROM_PROGRAM
#define QUILLON_GDAL_MODULE_FROM_PROGRAM "../lib/quillon/quillon-gdal.so"
#endif

namespace quillon {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSource = "GdalModule";
constexpr const char* kModuleFile = "quillon-gdal.so";

std::mutex g_loading;
std::atomic<GdalModule*> g_module{nullptr};
// Separate from g_module: a module put in by set_gdal_module does not count as needed until
// gdal_module() hands it out.
std::atomic<bool> g_given{false};

// The error names the module as its file; the loader's reason often opens with the path too.
[[noreturn]] void cannot_load(const std::string& path, std::string reason) {
  // Drops the path and the two characters of ": " after it, since the error location already
  // carries the path.
  if (reason.starts_with(path + ": ")) reason.erase(0, path.size() + 2);
  throw QuillonError(err::NoFormatHandler, kSource,
                     "the GDAL module, which GIS formats and coordinate systems need, cannot be loaded: " + reason,
                     ErrorLocation{path});
}

GdalModule* load(const std::string& path) {
  // Never unloaded: GDAL keeps its drivers and PROJ its context until the program ends.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    cannot_load(path, reason ? reason : "no reason given");
  }
  auto entry = reinterpret_cast<GdalModuleEntry>(::dlsym(handle, kGdalModuleEntry));
  if (!entry) cannot_load(path, std::string("it has no function ") + kGdalModuleEntry);
  // The module compares this number with its own and answers null on a mismatch, before any
  // virtual call could go through a differing class layout.
  GdalModule* module = entry(kGdalModuleInterface);
  if (!module) cannot_load(path, "it was built for another version of the program");
  return module;
}

}  // namespace

std::string gdal_module_path() {
  if (const char* given = std::getenv("QUILLON_GDAL_MODULE"); given && *given) return given;
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  // A name without a slash makes dlopen look through the system's library search path.
  if (ec) return kModuleFile;
  // The build tree keeps the module beside the programs; an installed tree under lib/quillon.
  const fs::path beside = program.parent_path() / kModuleFile;
  if (fs::exists(beside, ec)) return beside.string();
  // The default is relative to the program's folder: /opt/q/bin/tool gives
  // /opt/q/lib/quillon/quillon-gdal.so once the ".." is folded away.
  return (program.parent_path() / QUILLON_GDAL_MODULE_FROM_PROGRAM).lexically_normal().string();
}

GdalModule& gdal_module() {
  GdalModule* module = g_module.load(std::memory_order_acquire);
  if (!module) {
    const std::lock_guard<std::mutex> lock(g_loading);
    // Looks again under the lock, because another thread may have finished loading while this one
    // waited.
    module = g_module.load(std::memory_order_acquire);
    if (!module) {
      // If this throws, g_module stays null and the lock is released, which is what lets a later
      // call try again.
      module = load(gdal_module_path());
      g_module.store(module, std::memory_order_release);
    }
  }
  g_given.store(true, std::memory_order_relaxed);
  return *module;
}

bool gdal_module_loaded() { return g_given.load(std::memory_order_relaxed); }

GdalModule* set_gdal_module(GdalModule* module) {
  const std::lock_guard<std::mutex> lock(g_loading);
  return g_module.exchange(module, std::memory_order_acq_rel);
}

}  // namespace quillon
