#pragma once
// Helpers of the tests around the GDAL module: a module put in place for a while, one loaded
// from a path of the test's, and a stand-in that counts what is asked of the GDAL code behind it.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "core/Reader.h"
#include "core/Writer.h"
#include "geo/GdalModule.h"

namespace quillon::test {

// Puts module in place of the one gdal_module() gives while it lives (nullptr: loaded from
// $QUILLON_GDAL_MODULE or beside the program).
class ModuleInPlace {
 public:
  explicit ModuleInPlace(GdalModule* module) : m_before(set_gdal_module(module)) {}
  ~ModuleInPlace() { set_gdal_module(m_before); }
  ModuleInPlace(const ModuleInPlace&) = delete;
  ModuleInPlace& operator=(const ModuleInPlace&) = delete;

 private:
  GdalModule* m_before;
};

// While it lives, gdal_module() loads the module from path ($QUILLON_GDAL_MODULE), or from where
// the program finds it when path is empty.
class ModuleFromPath {
 public:
  explicit ModuleFromPath(const std::string& path) : m_loaded(nullptr) {
    if (const char* old = std::getenv("QUILLON_GDAL_MODULE")) m_old = old;
    if (path.empty())
      ::unsetenv("QUILLON_GDAL_MODULE");
    else
      ::setenv("QUILLON_GDAL_MODULE", path.c_str(), 1);
  }
  ~ModuleFromPath() {
    if (m_old)
      ::setenv("QUILLON_GDAL_MODULE", m_old->c_str(), 1);
    else
      ::unsetenv("QUILLON_GDAL_MODULE");
  }
  ModuleFromPath(const ModuleFromPath&) = delete;
  ModuleFromPath& operator=(const ModuleFromPath&) = delete;

 private:
  std::optional<std::string> m_old;
  ModuleInPlace m_loaded;  // nothing in place: the next gdal_module() loads
};

// Passes every call to the module given and counts them by name.
class CountingModule : public GdalModule {
 public:
  explicit CountingModule(GdalModule& real) : m_real(real) {}
  std::map<std::string, int> calls;
  int total() const {
    int n = 0;
    for (const auto& [name, count] : calls) n += count;
    return n;
  }

  std::shared_ptr<const SystemDefinition> read_system(const std::string& text) override {
    ++calls["read_system"];
    return m_real.read_system(text);
  }
  std::unique_ptr<PointTransform> make_transform(const SystemDefinition& source, const std::string& source_label,
                                                 const SystemDefinition& target,
                                                 const std::string& target_label) override {
    ++calls["make_transform"];
    return m_real.make_transform(source, source_label, target, target_label);
  }
  std::vector<CatalogueEntry> epsg_catalogue() override {
    ++calls["epsg_catalogue"];
    return m_real.epsg_catalogue();
  }
  std::vector<GdalDriverInfo> vector_drivers() override {
    ++calls["vector_drivers"];
    return m_real.vector_drivers();
  }
  std::optional<GdalDriverInfo> find_vector_driver(const std::string& name) override {
    ++calls["find_vector_driver"];
    return m_real.find_vector_driver(name);
  }
  std::unique_ptr<Reader> make_reader(Services& services, const std::string& driver) override {
    ++calls["make_reader"];
    return m_real.make_reader(services, driver);
  }
  std::unique_ptr<Writer> make_writer(Services& services, const std::string& driver,
                                      const std::vector<std::string>& layer_options) override {
    ++calls["make_writer"];
    return m_real.make_writer(services, driver, layer_options);
  }

 private:
  GdalModule& m_real;
};

}  // namespace quillon::test
