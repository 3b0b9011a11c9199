// The results file: its header, its data lines, its blocks and its failures.
#include "results/results_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "results/number_forms.h"
#include "support/expect_error.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/temporary_folder.h"

namespace talvorin {
namespace {

using testing::read_file_bytes;
using testing::TemporaryFolder;

using testing::FileLog;
using testing::FixedClock;
using testing::MemoryFileSystem;

// The 62 hundredths matter: the header's time is rounded to the nearest second, so 16:45:08.62 has
// to come out as 16:45:09, not cut to 16:45:08.
FixedClock example_clock() { return FixedClock({2025, 12, 21}, {16, 45, 8, 62}); }

// The energy of the last integration, which the results file reports.
constexpr Real kEsave = Real(-0.5f);

// A run of potential 1 as the dialogue leaves it: Z = 1, L = 0, an
// integrated energy of -0.5, Rmax = 20 and the default 501 points.
NumerovRecord example_record(float npts = 501.0f) {
  NumerovRecord record;
  record.npts = Real(npts);
  // P is sized from npts, so npts is set first. Apart from P[1] the points keep the values create
  // gives them, which the tests expect to read as zero.
  record.P = PointArray::create(record.npts);
  record.potential.pot = 1_r;
  record.potential.Z = 1_r;
  record.L = 0_r;
  record.E = Real(-0.125f);  // the answer to a later new-energy question: not written
  record.Rmax = 20_r;
  // 20 / 501 gives the 3.992016E-02 of the header. A test that wants another step passes npts as
  // the argument, since changing it in the finished record would leave P and h behind.
  record.h = store(record.Rmax / record.npts);
  // Written as 12.35E-03: two digits before the point and two after it, rounded from 12.3456E-03.
  record.P[1_r] = Real(0.0123456f);
  return record;
}

// Splits at each CR LF pair and drops the pair. A lone CR or LF stays inside its line, where the
// comparison with the expected text shows it. Empty contents give no lines and no failure.
std::vector<std::string> lines_of(const std::string& contents) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = contents.find("\r\n"); end != std::string::npos;
       end = contents.find("\r\n", start)) {
    lines.push_back(contents.substr(start, end - start));
    start = end + 2;
  }
  // start is now one past the last pair. Bytes left after it are not returned as a line, so this
  // check is what reports them.
  EXPECT_EQ(start, contents.size()) << "the file ends with a whole line";
  return lines;
}

// Writes the results of `record` into memory and closes the file.
FileLog written_to_memory(NumerovRecord& record, FixedClock clock = example_clock()) {
  // Declared before the ResultsFile that uses it, so that it is destroyed after it.
  MemoryFileSystem file_system;
  ResultsFile file(file_system);
  write_results(file, "res.txt", record, kEsave, clock);
  // Without the close the log would lack the last, partly filled block, which for a one-point
  // record is the whole text.
  file.close();
  return file_system.log;
}

TEST(ResultsFile, WritesTheExampleHeaderByteForByte) {
  TemporaryFolder folder;
  const std::string name = folder.file("res.txt");
  PosixFileSystem file_system;
  ResultsFile file(file_system);
  NumerovRecord record = example_record();
  FixedClock clock = example_clock();
  write_results(file, name, record, kEsave, clock);
  file.close();

  // The bytes \xa2, \x82 and \xa0 are ó, é and á in code page 437. A hex escape takes in every hex
  // digit that follows, so one before a letter from a to f would need the literal split there.
  // Momento and Radio both start at column 29 of their lines.
  const std::string expected_header =
      "12-21-2025    16:45:09\r\n"
      "Solucion ecuaci\xa2n Schrodinger por m\x82todo de Numerov (V 2.1)\r\n"
      "Potencial Hidrogenoide Z/r\r\n"
      "Carga nuclear Z= 1          Momento angular L= 0  (todos valores en u.a.)\r\n"
      "Energia E=-.5               Radio m\xa0ximo de c\xa0lculo= 20 \r\n"
      "Valores de la funci\xa2n de onda radial P(r) en 501  puntos\r\n"
      "Formato: i,P(i)  (valores de ri=i*h con h= 3.992016E-02 )\r\n";
  const std::string contents = read_file_bytes(name);
  ASSERT_GE(contents.size(), expected_header.size());
  EXPECT_EQ(contents.substr(0, expected_header.size()), expected_header);
  EXPECT_EQ(clock.calls, "DT") << "the date is read first, the time right after it";

  const std::vector<std::string> lines = lines_of(contents);
  // An ASSERT, because the lines are indexed below. Point i stands at lines[6 + i].
  ASSERT_EQ(lines.size(), 7u + 501u) << "7 header lines and one line per point";
  EXPECT_EQ(lines[7], "    1     12.35E-03");
  EXPECT_EQ(lines[8], "    2      0.00E+00");
  EXPECT_EQ(lines.back(), "  501      0.00E+00") << "P[0] is not written; P[npts] is";
  // A data line is 5 characters of index, 5 blanks, 9 of value and the CR LF, 21 bytes in all, so
  // 501 points make 10521 bytes.
  EXPECT_EQ(contents.size(), expected_header.size() + 501u * 21u) << "no end-of-file byte";

  // Every block boundary falls inside some line: the file holds each line whole.
  std::string expected = expected_header;
  for (int i = 1; i <= 501; ++i) {
    const Real values[] = {Real(static_cast<float>(i)), record.P[Real(static_cast<float>(i))]};
    expected += picture_text(kDataPicture, values) + "\r\n";
  }
  EXPECT_EQ(contents, expected);
}

// Each row compares the whole file, so a line that is missing, extra or out of order fails as well
// as a wrong one.
TEST(ResultsFile, WritesTheLinesOfEachPotential) {
  struct Row {
    const char* why;
    float pot;
    std::vector<std::string> potential_lines;  // between line 2 and the line of Z
    std::vector<std::string> parameter_lines;  // between the line of Z and that of E
  };
  // The texts show the number form: a blank in place of a plus sign, a blank after the number and
  // no zero before the point, so 0.25 is written " .25 " and -0.4 is written "-.4 ".
  const std::vector<Row> rows = {
      {"hydrogen-like: no parameters", 1.0f, {"Potencial Hidrogenoide Z/r"}, {}},
      {"Velarquin: A, a1 and a2",
       2.0f,
       {"Potencial de Velarquin"},
       {" Parametro A del potencial= 1.5 ", " Parametro a1 del potencial= 2 ",
        " Parametro a2 del potencial= .25 "}},
      {"Green-Sellin-Zachor: H, D and N",
       3.0f,
       {"Potencial de Green-Sellin-Zachor"},
       {" Parametro H del potencial= 1.05 ", " Parametro D del potencial=-.4 ",
        " Numero de electrones en el atomo N= 10 "}},
      {"below the range: neither", 0.0f, {}, {}},
      {"above the range: neither", 4.0f, {}, {}},
      {"not a whole number: neither", 2.5f, {}, {}},
  };
  for (const Row& row : rows) {
    // With one point h is 20 / 1 = 20, and a single data line follows the header.
    NumerovRecord record = example_record(1.0f);
    record.potential.pot = Real(row.pot);
    // The parameters of both potentials are set on each row, whichever it chooses, so a line
    // written for the wrong potential would appear as an extra one.
    record.potential.A = Real(1.5f);
    record.potential.a1 = 2_r;
    record.potential.a2 = Real(0.25f);
    record.potential.H = Real(1.05f);
    record.potential.D = Real(-0.4f);
    record.potential.N = 10_r;
    std::vector<std::string> expected = {
        "12-21-2025    16:45:09",
        "Solucion ecuaci\xa2n Schrodinger por m\x82todo de Numerov (V 2.1)"};
    expected.insert(expected.end(), row.potential_lines.begin(), row.potential_lines.end());
    expected.push_back("Carga nuclear Z= 1          Momento angular L= 0  (todos valores en u.a.)");
    expected.insert(expected.end(), row.parameter_lines.begin(), row.parameter_lines.end());
    expected.push_back("Energia E=-.5               Radio m\xa0ximo de c\xa0lculo= 20 ");
    expected.push_back("Valores de la funci\xa2n de onda radial P(r) en 1  puntos");
    expected.push_back("Formato: i,P(i)  (valores de ri=i*h con h= 20 )");
    expected.push_back("    1     12.35E-03");
    EXPECT_EQ(lines_of(written_to_memory(record).contents), expected) << row.why;
  }
}

// Rounding carries from the seconds into the minutes and hours and stops there; the date is
// written as the clock gave it. So 23:59:59.50 on 31 December becomes 24:00:00 of that day, not
// 00:00:00 of the next.
TEST(ResultsFile, WritesTheRoundedTimeAndThePaddedDate) {
  struct Row {
    const char* why;
    CalendarDate date;
    TimeOfDay time;
    const char* line;
  };
  const Row rows[] = {
      {"49 hundredths round down", {2025, 12, 21}, {16, 45, 9, 49}, "12-21-2025    16:45:09"},
      {"50 hundredths round up", {2025, 12, 21}, {16, 45, 9, 50}, "12-21-2025    16:45:10"},
      {"the carry goes into the minutes",
       {2025, 12, 21},
       {16, 45, 59, 50},
       "12-21-2025    16:46:00"},
      {"and into the hours", {2025, 12, 21}, {16, 59, 59, 99}, "12-21-2025    17:00:00"},
      {"the last half second of a day reads 24:00:00 with the day that ends",
       {2025, 12, 31},
       {23, 59, 59, 50},
       "12-31-2025    24:00:00"},
      {"midnight", {2026, 1, 1}, {0, 0, 0, 0}, "01-01-2026    00:00:00"},
      {"every field zero-padded", {987, 2, 3}, {4, 5, 6, 0}, "02-03-0987    04:05:06"},
  };
  for (const Row& row : rows) {
    NumerovRecord record = example_record(1.0f);
    const FileLog log = written_to_memory(record, FixedClock(row.date, row.time));
    EXPECT_EQ(lines_of(log.contents).front(), row.line) << row.why;
  }
}

// Up to 9999 the index takes five columns, blanks included. From 10000 on it is written after a %
// sign and takes seven, so the line grows from 19 to 21 characters and the value moves two columns
// right.
TEST(ResultsFile, WritesTwentyOneCharacterLinesFromPointTenThousandOn) {
  NumerovRecord record = example_record(10001.0f);
  const std::vector<std::string> lines = lines_of(written_to_memory(record).contents);
  ASSERT_EQ(lines.size(), 7u + 10001u);
  EXPECT_EQ(lines[7 + 9998], " 9999      0.00E+00");
  EXPECT_EQ(lines[7 + 9999], " %10000      0.00E+00");
  EXPECT_EQ(lines[7 + 10000], " %10001      0.00E+00");
  EXPECT_EQ(lines[7 + 9998].size(), 19u);
  EXPECT_EQ(lines[7 + 9999].size(), 21u);
}

// A hundred points make 2100 bytes of data, which with a header of some 350 fill four blocks and
// part of a fifth. The total must not be a multiple of 512, or the remainder expected at the close
// would be a write of 0 bytes.
TEST(ResultsFile, ReachesTheFileInBlocksOf512Bytes) {
  MemoryFileSystem file_system;
  ResultsFile file(file_system);
  NumerovRecord record = example_record(100.0f);
  FixedClock clock = example_clock();
  write_results(file, "res.txt", record, kEsave, clock);
  const std::vector<std::size_t> before_close = file_system.log.write_sizes;
  EXPECT_FALSE(file_system.log.closed);
  file.close();
  EXPECT_TRUE(file_system.log.closed);
  const std::size_t total = file_system.log.contents.size();
  ASSERT_GT(total, 4u * 512u);
  EXPECT_EQ(before_close, std::vector<std::size_t>(total / 512, 512))
      << "only whole blocks before the close";
  std::vector<std::size_t> expected = before_close;
  expected.push_back(total % 512);
  EXPECT_EQ(file_system.log.write_sizes, expected) << "the rest at the close";

  // A header alone fills no block: nothing reaches the file before the close.
  MemoryFileSystem small_file_system;
  ResultsFile small_file(small_file_system);
  // The header and one data line stay under 512 bytes, so the close makes the single write.
  NumerovRecord small_record = example_record(1.0f);
  write_results(small_file, "res.txt", small_record, kEsave, clock);
  EXPECT_TRUE(small_file_system.log.write_sizes.empty());
  small_file.close();
  EXPECT_EQ(small_file_system.log.write_sizes.size(), 1u);
}

// A hundred points reach the second block while lines are still being written, so the error comes
// out of write_results and not out of the close. The file is given up as the error is raised, and
// the later close finds nothing open.
TEST(ResultsFile, FailingBlockEndsTheRunAtOnceAndKeepsWhatWasWritten) {
  MemoryFileSystem file_system;
  file_system.log.failing_write = 1;  // the second block
  ResultsFile file(file_system);
  NumerovRecord record = example_record(100.0f);
  FixedClock clock = example_clock();
  EXPECT_RUN_TIME_ERROR(write_results(file, "res.txt", record, kEsave, clock),
                        ErrorNumber::DiskFull);
  EXPECT_EQ(file_system.log.contents.size(), 512u) << "the first block stays";
  EXPECT_TRUE(file_system.log.destroyed) << "the failing file is closed";
  EXPECT_FALSE(file.is_open()) << "and forgotten";
  file.close();  // the closing steps: nothing is retried
  // Still one entry: the failing write is not recorded, and the close did not try it again.
  EXPECT_EQ(file_system.log.write_sizes.size(), 1u);
}

// With one point the text is still waiting when write_results returns, so that call succeeds and
// the error first appears at the close. The first row fails the write made there; the second lets
// it through and fails the closing itself.
TEST(ResultsFile, FailingCloseIsRaisedOnceAndNotRetried) {
  struct Row {
    const char* why;
    std::optional<std::size_t> failing_write;
    std::optional<ErrorNumber> close_failure;
    ErrorNumber raised;
  };
  const Row rows[] = {
      {"the rest cannot be written", 0, std::nullopt, ErrorNumber::DiskFull},
      {"the close fails", std::nullopt, ErrorNumber::DeviceIOError, ErrorNumber::DeviceIOError},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    MemoryFileSystem file_system;
    file_system.log.failing_write = row.failing_write;
    file_system.log.close_failure = row.close_failure;
    ResultsFile file(file_system);
    NumerovRecord record = example_record(1.0f);
    FixedClock clock = example_clock();
    write_results(file, "res.txt", record, kEsave, clock);
    EXPECT_RUN_TIME_ERROR(file.close(), row.raised);
    // A close that raises still gives the file up, which is why the second call below returns
    // without an error.
    EXPECT_TRUE(file_system.log.destroyed);
    EXPECT_FALSE(file.is_open());
    file.close();  // a second close finds nothing to close
  }
}

// What the rows show: control bytes, codes from 127 up and certain punctuation are refused; each
// part between slashes may hold one dot, or be the folder name . or .. itself; a colon may follow
// only a single leading letter. The characters are judged before the drive, so c:a*b is a bad name
// while c:res.txt is an unavailable device.
TEST(ResultsFile, ChecksTheNameBeforeOpening) {
  struct Row {
    const char* why;
    // A std::string, so that the row with a NUL can carry its three bytes; a C string would end
    // there and test the plain name "a".
    std::string name;
    std::optional<ErrorNumber> error;  // none: the name is used as typed
  };
  const std::vector<Row> rows = {
      {"a plain name", "res.txt", std::nullopt},
      {"no dot", "resultados", std::nullopt},
      {"in a folder", "datos/res.txt", std::nullopt},
      {"from the root", "/tmp/res.dat", std::nullopt},
      {"the parent folder", "../res.txt", std::nullopt},
      {"the folder itself", "./res.txt", std::nullopt},
      {"a blank", "mi res.txt", std::nullopt},
      {"a backslash is an ordinary character here", "a\\b", std::nullopt},
      {"lower and upper case kept", "Res.TXT", std::nullopt},
      {"a dot first", ".res", std::nullopt},
      {"empty", "", ErrorNumber::BadFileName},
      {"a control byte", "a\tb", ErrorNumber::BadFileName},
      {"a NUL byte", std::string("a\0b", 3), ErrorNumber::BadFileName},
      {"code 127", "a\x7f", ErrorNumber::BadFileName},
      {"a code page 437 letter (130)", "r\x82s", ErrorNumber::BadFileName},
      {"*", "a*b", ErrorNumber::BadFileName},
      {"?", "a?b", ErrorNumber::BadFileName},
      {"double quote", "a\"b", ErrorNumber::BadFileName},
      {"+", "a+b", ErrorNumber::BadFileName},
      {",", "a,b", ErrorNumber::BadFileName},
      {";", "a;b", ErrorNumber::BadFileName},
      {"<", "a<b", ErrorNumber::BadFileName},
      {"=", "a=b", ErrorNumber::BadFileName},
      {">", "a>b", ErrorNumber::BadFileName},
      {"[", "a[b", ErrorNumber::BadFileName},
      {"]", "a]b", ErrorNumber::BadFileName},
      {"vertical bar", "a|b", ErrorNumber::BadFileName},
      {"a colon not after a drive letter", "ab:c", ErrorNumber::BadFileName},
      {"a colon after a digit", "1:c", ErrorNumber::BadFileName},
      {"a colon first", ":c", ErrorNumber::BadFileName},
      {"a second colon", "c:a:b", ErrorNumber::BadFileName},
      {"two dots in the name", "res.2025.txt", ErrorNumber::BadFileName},
      {"two dots together", "a..b", ErrorNumber::BadFileName},
      {"three dots", ".../a", ErrorNumber::BadFileName},
      {"two dots in a folder's name", "a.b.c/res", ErrorNumber::BadFileName},
      {"a drive: there are none here", "c:res.txt", ErrorNumber::DeviceUnavailable},
      {"an upper-case drive with a DOS path", "C:\\DATOS\\RES.TXT", ErrorNumber::DeviceUnavailable},
      {"a bad character wins over the drive", "c:a*b", ErrorNumber::BadFileName},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // New for each row, so the list of opened names holds nothing from an earlier one.
    MemoryFileSystem file_system;
    ResultsFile file(file_system);
    if (row.error) {
      EXPECT_RUN_TIME_ERROR(file.open(row.name), *row.error);
      EXPECT_TRUE(file_system.log.opened.empty()) << "nothing is opened";
    } else {
      file.open(row.name);
      EXPECT_EQ(file_system.log.opened, std::vector<std::string>{row.name});
    }
  }
}

// The failures a user meets, on real files and devices, with their messages.
TEST(ResultsFile, EndsTheRunWithTheMessageOfEachFailure) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder.path() / "sub");
  struct Row {
    const char* why;
    std::string name;
    // Decides when a full device is noticed: 100 points fill a block while writing, 1 point leaves
    // the whole text for the close.
    float npts;
    const char* message;
    bool at_close;  // raised by the closing steps rather than while writing
  };
  // /dev/full is a Linux device that opens normally and fails each write with "no space left", so
  // these two rows get past the opening.
  const std::vector<Row> rows = {
      {"a folder that does not exist", folder.file("missing/res.txt"), 1.0f, "Path not found",
       false},
      {"a name that is a folder", folder.file("sub"), 1.0f, "Path/File access error", false},
      {"a full device, found when the first block is written", "/dev/full", 100.0f, "Disk full",
       false},
      {"a full device, found when the rest is written at the close", "/dev/full", 1.0f, "Disk full",
       true},
      {"a bad name", folder.file("a*b"), 1.0f, "Bad file name", false},
      {"a name holding a +", folder.file("a+b"), 1.0f, "Bad file name", false},
      {"a drive", "c:res.txt", 1.0f, "Device unavailable", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    PosixFileSystem file_system;
    ResultsFile file(file_system);
    NumerovRecord record = example_record(row.npts);
    FixedClock clock = example_clock();
    // Stays empty if nothing is raised. No row expects an empty message, so a run that succeeds
    // fails the test.
    std::string message;
    try {
      write_results(file, row.name, record, kEsave, clock);
      // Reached only when write_results returned normally, which is right just for the row that
      // fails at the close.
      EXPECT_TRUE(row.at_close) << "write_results raised nothing";
      file.close();
    } catch (const RunTimeError& error) {
      message = error.message();
      EXPECT_EQ(file.is_open(), false);
    }
    EXPECT_EQ(message, row.message);
  }
  // Nothing was created for the refused names.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "a*b"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "a+b"));
  // To the POSIX file system c:res.txt is an ordinary name in the working folder, so a drive name
  // let through by mistake would leave this file.
  EXPECT_FALSE(std::filesystem::exists("c:res.txt"));
}

TEST(ResultsFile, ReplacesTheContentsOfAnExistingFile) {
  TemporaryFolder folder;
  const std::string name = folder.file("res.txt");
  // Longer than the new contents, which stay under 512 bytes, and made of a character they do not
  // use: if opening did not empty the file, a tail of ~ would remain.
  testing::write_file_bytes(name, std::string(5000, '~'));
  PosixFileSystem file_system;
  ResultsFile file(file_system);
  NumerovRecord record = example_record(1.0f);
  FixedClock clock = example_clock();
  write_results(file, name, record, kEsave, clock);
  file.close();
  const std::string contents = read_file_bytes(name);
  EXPECT_EQ(contents.find('~'), std::string::npos) << "no byte of the old contents is left";
  EXPECT_EQ(lines_of(contents).size(), 8u);
}

}  // namespace
}  // namespace talvorin
