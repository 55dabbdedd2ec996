/*
 * Saves settings through a QtSettingsStore and reads them back, often through a second store
 * opened on the same folder, to see that keys and values survive the ini file. The tests also look
 * at fallbacks, at how applications and sections are kept apart, at the file's layout, at delayed
 * writing and at the default folder. Each test works in a TempDir of its own, so their order does
 * not matter. The last test changes environment variables, which ScopedEnv puts back at the end of
 * its scope.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "settings/QtSettingsStore.h"
#include "support/TestSupport.h"

namespace quillon {
namespace {

using test::TempDir;

// Layer names come from any file: every byte must come back as it went in.
const std::string kAwkwardKeys[] = {
    "Roads",
    "a/b",
    "/leading",
    "trailing/",
    "back\\slash",
    "\\",
    "/",
    "//",
    "with spaces",
    " padded ",
    "a=b",
    "=",
    "semi;colon",
    "#hash",
    "[section]",
    "quote\"d",
    "percent%25",
    "%U012F",   // the text QSettings would write for an encoded "/"
    "\xc4\xa2",  // the UTF-8 of the character "/" is stored as
    "caf\xe9",  // Latin-1
    "caf\xc3\xa9",  // UTF-8
    "\xff\xfe\x80",
    "tab\there",
    "line\nbreak",
    "Case",
    "case",
    "",
};

TEST(QtSettingsStore, AwkwardKeysRoundTripThroughTheFile) {
  TempDir dir;
  {
    // The block ends this store before the next one opens, so the answers below do not rest on the
    // first object still being alive.
    QtSettingsStore store(dir.path().string());
    int i = 0;
    // The value comes from the key's position: "Roads" gets code0, "a/b" code1. If two keys fell
    // together, such as "Case" and "case", the later save would replace the earlier value and the
    // comparison below would show it.
    for (const auto& key : kAwkwardKeys) store.save("Quillon", "XRef", key, "code" + std::to_string(i++));
  }
  QtSettingsStore reread(dir.path().string());
  int i = 0;
  for (const auto& key : kAwkwardKeys) {
    EXPECT_EQ(reread.get("Quillon", "XRef", key, "missing"), "code" + std::to_string(i)) << "key [" << key << "]";
    ++i;
  }
  const auto pairs = reread.all("Quillon", "XRef");
  ASSERT_EQ(pairs.size(), std::size(kAwkwardKeys));
  for (const auto& key : kAwkwardKeys) {
    int found = 0;
    // Adds the bool, so this counts exact matches: 0 means the key came back changed, 2 that it is
    // listed twice.
    for (const auto& [k, v] : pairs) found += k == key;
    EXPECT_EQ(found, 1) << "key [" << key << "]";
  }
}

TEST(QtSettingsStore, ValuesKeepTheirBytes) {
  // "0900000" must keep its leading zero, and "@ByteArray(x)" looks like the text QSettings itself
  // writes for a typed value, yet must come back as plain text.
  const std::string values[] = {"", "0900000", " spaced ", "a, b", "\"quoted\"", "@ByteArray(x)", "/home/jos\xe9/$CDF.MAP",
                                "/home/jos\xc3\xa9/$CDF.MAP", "line\r\nbreak", "semi;colon=equals"};
  TempDir dir;
  {
    QtSettingsStore store(dir.path().string());
    int i = 0;
    for (const auto& v : values) store.save("CDFMAP", "Locations", "k" + std::to_string(i++), v);
  }
  QtSettingsStore reread(dir.path().string());
  int i = 0;
  for (const auto& v : values) EXPECT_EQ(reread.get("CDFMAP", "Locations", "k" + std::to_string(i++), "missing"), v);
}

TEST(QtSettingsStore, FallbackOnlyForKeysNeverStored) {
  TempDir dir;
  QtSettingsStore store(dir.path().string());
  EXPECT_EQ(store.get("Quillon", "XRef", "Roads", "fallback"), "fallback");
  EXPECT_TRUE(store.all("Quillon", "XRef").empty());
  // An empty value counts as stored: from here on the fallback must no longer appear.
  store.save("Quillon", "XRef", "Roads", "");
  EXPECT_EQ(store.get("Quillon", "XRef", "Roads", "fallback"), "");
  store.save("Quillon", "XRef", "Roads", "0100000");
  EXPECT_EQ(store.get("Quillon", "XRef", "Roads", "fallback"), "0100000");
  EXPECT_EQ(store.all("Quillon", "XRef").size(), 1u);
}

TEST(QtSettingsStore, SectionsAndApplicationsAreSeparate) {
  TempDir dir;
  QtSettingsStore store(dir.path().string());
  store.save("Quillon", "XRef", "k", "1");
  // QSettings nests groups at "/", so this section could turn up as a child of "Other"; the last
  // check wants "Other" to list nothing.
  store.save("Quillon", "Other/Section", "k", "2");
  store.save("LNGSL", "XRef", "k", "3");
  EXPECT_EQ(store.get("Quillon", "XRef", "k"), "1");
  EXPECT_EQ(store.get("Quillon", "Other/Section", "k"), "2");
  EXPECT_EQ(store.get("LNGSL", "XRef", "k"), "3");
  EXPECT_EQ(store.all("Quillon", "XRef").size(), 1u);
  EXPECT_EQ(store.all("Quillon", "Other").size(), 0u);
}

TEST(QtSettingsStore, OneIniFilePerApplicationWithAGroupPerSection) {
  TempDir dir;
  QtSettingsStore store(dir.path().string());
  store.save("Quillon", "XRef", "Roads", "0100000");
  EXPECT_EQ(store.file_path("Quillon"), dir.file("Quillon.ini"));
  const std::string ini = test::read_file_bytes(dir.file("Quillon.ini"));
  EXPECT_NE(ini.find("[XRef]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Roads=0100000"), std::string::npos) << ini;
}

// The window's store: the values a step saves are read back at once, and reach the file together
// when the event loop runs, or when the store goes.
TEST(QtSettingsStore, GatheredValuesReachTheFileWhenTheEventLoopRunsOrTheStoreGoes) {
  // QCoreApplication keeps references to argc and argv, so both are declared before app and
  // outlive it.
  int argc = 1;
  char name[] = "quillon_tests";
  char* argv[] = {name, nullptr};
  std::optional<QCoreApplication> app;
  // A process may hold only one application object, so one is made only if none exists yet.
  if (!QCoreApplication::instance()) app.emplace(argc, argv);
  TempDir dir;
  // Read from the file itself: the settings objects of one program share what is not yet written.
  const auto on_disk = [&](const std::string& line) {
    const std::string path = dir.file("Quillon.ini");
    return std::filesystem::exists(path) && test::read_file_bytes(path).find(line) != std::string::npos;
  };
  {
    QtSettingsStore store(dir.path().string(), SettingsWrites::Gathered);
    for (int i = 0; i < 20; ++i) store.save("Quillon", "XRef", "layer" + std::to_string(i), "code" + std::to_string(i));
    store.save("LNGSL", "Locations", "$LNGSL.DAT", "/tables/$LNGSL.DAT");
    EXPECT_EQ(store.get("Quillon", "XRef", "layer7"), "code7");
    EXPECT_EQ(store.all("Quillon", "XRef").size(), 20u);
    // The store already answers with the value, but the file must not have it until the event loop
    // has run.
    EXPECT_FALSE(on_disk("layer7=code7"));
    QCoreApplication::processEvents();
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(on_disk("layer" + std::to_string(i) + "=code" + std::to_string(i))) << i;
    EXPECT_NE(test::read_file_bytes(dir.file("LNGSL.ini")).find("/tables/$LNGSL.DAT"), std::string::npos);
    // No events are processed after this save, so only the end of the store can bring it to the
    // file.
    store.save("Quillon", "XRef", "last", "before leaving");
  }
  EXPECT_TRUE(on_disk("last=before leaving"));
}

// Sets an environment variable, or removes it when value is null, and restores the former state
// when the scope ends. It keeps the pointer to the name, not a copy, so the name must outlive the
// object; the string literals used here do.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    // Copied into a string at once, because a later setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // An empty optional means the variable did not exist before, which is not the same as having
    // had an empty value.
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(QtSettingsStore, DefaultFolderFollowsXdgConfigHome) {
  TempDir dir;
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
    EXPECT_EQ(QtSettingsStore::default_folder(), dir.path().string() + "/quillon");
    QtSettingsStore store;
    store.save("Quillon", "XRef", "Roads", "0100000");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "quillon" / "Quillon.ini"));
  }
  {
    // A relative path here is to be passed over, so the folder comes from HOME instead.
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/ignored");
    ScopedEnv home("HOME", dir.path().c_str());
    EXPECT_EQ(QtSettingsStore::default_folder(), dir.path().string() + "/.config/quillon");
  }
}

}  // namespace
}  // namespace quillon
