#include "results/function_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "support/temporary_folder.h"

namespace talvorin {
namespace {

using testing::TemporaryFolder;

// Three intervals of 0.5 with P already normalised, as the dialogue leaves
// the record after a calculation.
NumerovRecord small_record() {
  NumerovRecord rec;
  rec.npts = 3_r;
  rec.P = PointArray::create(rec.npts);
  rec.L = 1_r;
  rec.E = Real(-0.125f);
  rec.h = 0.5_r;
  rec.P[1_r] = Real(0.1f);
  rec.P[2_r] = Real(-0.3f);
  rec.P[3_r] = Real(1.0e-7f);
  rec.i = 42_r;  // the record's own fields are left as they are
  rec.r = 7_r;
  return rec;
}

TEST(FunctionExport, RowsHoldNineSignificantDigits) {
  const NumerovRecord rec = small_record();
  EXPECT_EQ(FunctionExport::rows(2, rec),
            "2,-0.125,1,0,0,0\n"
            "2,-0.125,1,0.5,0.100000001,0.0100000007\n"
            "2,-0.125,1,1,-0.300000012,0.0900000036\n"
            "2,-0.125,1,1.5,1.00000001e-07,9.99999982e-15\n");
  EXPECT_EQ(rec.i.value(), 42.0f);
  EXPECT_EQ(rec.r.value(), 7.0f);
}

TEST(FunctionExport, OneHeaderLineThenEachCalculationInTurn) {
  TemporaryFolder folder;
  PosixFileSystem file_system;
  std::vector<std::string> reports;
  FunctionExport exporter(file_system, folder.file("p.csv"),
                          [&reports](const std::string& m) { reports.push_back(m); });
  NumerovRecord rec = small_record();
  exporter.computed(rec);
  rec.E = Real(-0.5f);
  exporter.computed(rec);
  exporter.close();
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(testing::read_file_bytes(folder.file("p.csv")),
            std::string(FunctionExport::kHeader) + FunctionExport::rows(1, small_record()) +
                FunctionExport::rows(2, rec));
}

// A file that cannot be made or written is told once, with its name, and
// the export stops; nothing reaches the caller.
TEST(FunctionExport, FileFaultsAreToldOnceAndStopTheExport) {
  struct Row {
    const char* why;
    std::string name;
    const char* message;
  };
  TemporaryFolder folder;
  const Row rows[] = {
      {"a full disk", "/dev/full", "Disk full"},
      {"a missing folder", folder.file("missing/p.csv"), "Path not found"},
  };
  for (const Row& row : rows) {
    PosixFileSystem file_system;
    std::vector<std::string> reports;
    FunctionExport exporter(file_system, row.name,
                            [&reports](const std::string& m) { reports.push_back(m); });
    const NumerovRecord rec = small_record();
    EXPECT_NO_THROW(exporter.computed(rec)) << row.why;
    EXPECT_NO_THROW(exporter.computed(rec)) << row.why;
    EXPECT_NO_THROW(exporter.close()) << row.why;
    ASSERT_EQ(reports.size(), 1u) << row.why;
    EXPECT_NE(reports[0].find("'" + row.name + "'"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(row.message), std::string::npos) << reports[0];
  }
}

}  // namespace
}  // namespace talvorin
