/*
 * Tests the CSV loader, which turns text, or a file found by name, into a grid and returns its
 * handle, or -1 when there is nothing to load. The fixture looks the handle up in the grid table
 * and reads cells back as text. The cases cover line endings, quoted fields, rows of uneven
 * length, empty or missing input, and a save-area file being chosen over a bundled file with the
 * same name.
 */
#include "data/csv_loader.h"

#include <cstring>

#include "data/ds_grid.h"
#include "data/ds_test_support.h"
#include "support/file_areas.h"

class CsvLoader : public DsTest {
 protected:
  // A negative handle becomes nullptr, so a test can assert on the grid before reading its cells.
  CDS_Grid* Load(const char* text) {
    int handle = LoadCSV_FromText(text, static_cast<int>(std::strlen(text)));
    return handle < 0
               ? nullptr
               : DsTable_Get(Function_Data_Structures::thegrids, Function_Data_Structures::gridnumb, handle);
  }
  static std::string At(CDS_Grid* grid, int x, int y) { return DsTextOf(*grid->Cell(x, y)); }
};

TEST_F(CsvLoader, LinesAndFields) {
  CDS_Grid* g = Load("a,b\nc,d\n");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetWidth(), 2);
  EXPECT_EQ(g->GetHeight(), 2);
  EXPECT_EQ(At(g, 0, 0) + At(g, 1, 0) + At(g, 0, 1) + At(g, 1, 1), "abcd");

  // Blank lines, whether CRLF pairs or a bare trailing newline, produce no rows, so this input
  // gives two rows: "x", then "y".
  g = Load("\r\nx\r\n\r\ny\r\n\n");
  EXPECT_EQ(g->GetHeight(), 2);
  EXPECT_EQ(At(g, 0, 1), "y");

  g = Load("1,\"x,y\",3");
  ASSERT_EQ(g->GetWidth(), 3);
  EXPECT_EQ(g->Cell(0, 0)->kind, VALUE_STRING);
  EXPECT_EQ(At(g, 0, 0), "1");
  EXPECT_EQ(At(g, 1, 0), "x,y");
  EXPECT_EQ(At(g, 2, 0), "3");

  // Inside a quoted field a doubled quote stands for one literal quote, so the outer quotes are
  // dropped and hi keeps its own quotes.
  g = Load("\"\"\"hi\"\"\"");
  EXPECT_EQ(At(g, 0, 0), "\"hi\"");

  g = Load("a,,b");
  EXPECT_EQ(g->GetWidth(), 3);
  EXPECT_EQ(g->Cell(1, 0)->kind, VALUE_STRING);
  EXPECT_EQ(At(g, 1, 0), "");
}

TEST_F(CsvLoader, RowsLongerOrShorterThanTheFirst) {
  // The first row sets the width at 2. The extra "e" in row 1 is dropped, and the missing cell in
  // row 2 stays real 0.
  CDS_Grid* g = Load("a,b\nc,d,e\nf");
  ASSERT_EQ(g->GetWidth(), 2);
  EXPECT_EQ(At(g, 1, 1), "d");
  EXPECT_EQ(g->Cell(1, 2)->kind, VALUE_REAL);
  EXPECT_EQ(g->Cell(1, 2)->val, 0);
  // Quotes outside a quoted field's ends pair up across the line.
  g = Load("a\"b,c\"\"d,\"e\"");
  EXPECT_EQ(At(g, 0, 0), "ab");
  EXPECT_EQ(At(g, 1, 0), "c\"d");
  EXPECT_EQ(At(g, 2, 0), "e");
  // Bytes are kept as they are, a byte-order mark included.
  g = Load("\xEF\xBB\xBFq");
  EXPECT_EQ(At(g, 0, 0), "\xEF\xBB\xBFq");
}

TEST_F(CsvLoader, NothingToLoad) {
  EXPECT_EQ(LoadCSV_FromText("", 0), -1);
  EXPECT_EQ(LoadCSV("no_such_file_anywhere.csv"), -1);
  EXPECT_EQ(LoadCSV(nullptr), -1);
  EXPECT_EQ(CountDsGridEntries(), 0);
}

TEST_F(CsvLoader, ReadsTheSaveAreaBeforeTheBundle) {
  FileAreas areas;
  areas.WriteBundle("table.csv", "bundle,1\n");
  areas.WriteBundle("only.csv", "b\n");
  areas.WriteSave("table.csv", "save,2\r\n");
  areas.WriteSave("empty.csv", "");
  auto first = [](int handle) {
    CDS_Grid* g = DsTable_Get(Function_Data_Structures::thegrids, Function_Data_Structures::gridnumb, handle);
    return g != nullptr ? At(g, 0, 0) : std::string("-");
  };
  EXPECT_EQ(first(LoadCSV("table.csv")), "save");
  EXPECT_EQ(first(LoadCSV("only.csv")), "b");
  // A save-area file that is empty gives -1, just as empty text does.
  EXPECT_EQ(LoadCSV("empty.csv"), -1);
  EXPECT_EQ(LoadCSV("missing.csv"), -1);
}
