#pragma once
// Where the SQL connection tests run: a SQLite file in a fresh folder, or a fresh
// schema of the PostgreSQL test server named by $LESTRA_TEST_PG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "formats/db/sql_database.h"

namespace lestra::formats::db::testing {

inline std::string testName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

inline std::filesystem::path freshTempDir() {
  auto dir = std::filesystem::temp_directory_path() /
             ("lestra_" + testName() + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// One place for the tests of one test case; removed at the end. On PostgreSQL
// a schema of the test database, or, for tests that use fixed schemas of their
// own (ownDatabase), a database of their own, so tests running side by side
// never meet.
class SqlSandbox {
 public:
  explicit SqlSandbox(SqlBackend backend, bool ownDatabase = false) : backend_(backend) {
    if (backend == SqlBackend::Sqlite) {
      dir_ = freshTempDir();
      connection_ = "sqlite:" + (dir_ / "test.sqlite").string();
      return;
    }
    const char* pg = std::getenv("LESTRA_TEST_PG");
    if (!pg || !*pg) {
      ADD_FAILURE() << "LESTRA_TEST_PG is not set: start the test server with "
                       "'source scripts/services.sh; services_up'";
      return;
    }
    schema_ = "t_" + std::to_string(::getpid()) + "_" + testName();
    for (char& c : schema_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    schema_ = schema_.substr(0, 60);
    auto admin = SqlDatabase::connect(std::string("postgresql:") + pg);
    if (ownDatabase) {
      database_ = schema_;
      schema_.clear();
      admin->execute("DROP DATABASE IF EXISTS " + database_);
      admin->execute("CREATE DATABASE " + database_);
      connection_ = std::string("postgresql:") + pg + " dbname=" + database_;
      return;
    }
    admin->execute("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    admin->execute("CREATE SCHEMA " + schema_);
    connection_ = std::string("postgresql:") + pg + " options='-csearch_path=" + schema_ + "'";
  }
  ~SqlSandbox() {
    try {
      if (!schema_.empty() || !database_.empty()) {
        auto admin = SqlDatabase::connect(std::string("postgresql:") + std::getenv("LESTRA_TEST_PG"));
        if (!schema_.empty()) admin->execute("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
        if (!database_.empty()) admin->execute("DROP DATABASE IF EXISTS " + database_);
      }
    } catch (...) {
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  bool ready() const { return !connection_.empty(); }
  const std::string& connection() const { return connection_; }
  std::unique_ptr<SqlDatabase> connect(const SqlOptions& options = {}) const {
    return SqlDatabase::connect(connection_, options);
  }

 private:
  SqlBackend backend_;
  std::filesystem::path dir_;
  std::string schema_;
  std::string database_;
  std::string connection_;
};

}  // namespace lestra::formats::db::testing
