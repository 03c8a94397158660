#pragma once
// The flexible grid control: a table of text cells with fixed heading rows
// and columns, per-cell colours, alignment and bold, a current cell (Row,
// Col) that the Cell... properties and Text address, scrolling by whole rows
// and columns (TopRow, LeftCol), and the cell under the mouse (MouseRow,
// MouseCol). Geometry is in twips. Like every control, it loads its window on
// first use and returns to its design state when the window unloads.
//
// Colours are 0xBBGGRR. A cell without a colour of its own is drawn in the
// grid's ForeColor/BackColor (ForeColorFixed/BackColorFixed for fixed cells);
// CellForeColor and CellBackColor read the colour the cell is drawn in.
//
// Scrolling: TopRow is the first non-fixed row shown below the fixed rows,
// LeftCol the first non-fixed column shown right of the fixed columns. Code
// may set them to any non-fixed row or column (the rows after the last one
// then stay empty); the user's scroll bars stop where the last row or column
// comes into view.
#include <string>
#include <vector>

#include "ui.h"

namespace rt {

enum GridAlignment : int {
  flexAlignLeftTop = 0,
  flexAlignLeftCenter = 1,
  flexAlignLeftBottom = 2,
  flexAlignCenterTop = 3,
  flexAlignCenterCenter = 4,
  flexAlignCenterBottom = 5,
  flexAlignRightTop = 6,
  flexAlignRightCenter = 7,
  flexAlignRightBottom = 8,
  flexAlignGeneral = 9,  // text left, numbers right, vertically centred
};

enum GridScrollBars : int {
  flexScrollBarNone = 0,
  flexScrollBarHorizontal = 1,
  flexScrollBarVertical = 2,
  flexScrollBarBoth = 3,
};

// The grid's own design-time state (geometry and the common props are in
// ControlProps).
struct GridDesign {
  int rows = 2, cols = 2, fixedRows = 1, fixedCols = 1;
  long colWidth = 960, rowHeight = 240;  // twips, for every row and column
  int scrollBars = flexScrollBarBoth;
  long foreColor = 0x000000, backColor = 0xFFFFFF;
  long foreColorFixed = 0x000000, backColorFixed = 0xF0F0F0;
  long gridColor = 0xC0C0C0;
};

class Grid : public Control {
 public:
  Grid(Form& owner, std::string name, ControlProps design = {}, GridDesign grid = {});

  // The outline drawn around the cells, in twips on each side.
  static constexpr long kBorder = kTwipsPerPixel;

  // Size. Existing cells keep their contents when rows or columns are added
  // or removed at the end. The fixed counts may not exceed the counts.
  int Rows() const;
  void SetRows(int n);
  int Cols() const;
  void SetCols(int n);
  int FixedRows() const;
  void SetFixedRows(int n);
  int FixedCols() const;
  void SetFixedCols(int n);

  // Cell text by position; SubscriptError outside the grid.
  std::string TextMatrix(int row, int col) const;
  void SetTextMatrix(int row, int col, const std::string& s);
  // Empties every cell's text and formatting.
  void Clear();

  // The current cell (any cell, fixed ones included, may be made current by
  // code); InvalidCallError outside the grid.
  int Row() const;
  void SetRow(int r);
  int Col() const;
  void SetCol(int c);
  // The current cell's text and format.
  std::string Text() const;
  void SetText(const std::string& s);
  int CellAlignment() const;
  void SetCellAlignment(int a);
  long CellForeColor() const;
  void SetCellForeColor(long c);
  long CellBackColor() const;
  void SetCellBackColor(long c);
  bool CellFontBold() const;
  void SetCellFontBold(bool b);
  // The current cell's place and size in twips, inside the control.
  long CellLeft() const;
  long CellTop() const;
  long CellWidth() const;
  long CellHeight() const;

  // Columns and rows.
  long ColWidth(int col) const;
  void SetColWidth(int col, long twips);
  long RowHeight(int row) const;
  void SetRowHeight(int row, long twips);
  // The alignment of a column's cells that have none of their own.
  int ColAlignment(int col) const;
  void SetColAlignment(int col, int a);
  // Left edge of a column / top edge of a row as scrolled now, twips inside
  // the control (a column scrolled out of view lies left of the fixed ones).
  long ColPos(int col) const;
  long RowPos(int row) const;

  // Colours of the whole grid.
  long ForeColor() const;
  void SetForeColor(long c);
  long BackColor() const;
  void SetBackColor(long c);
  long ForeColorFixed() const;
  void SetForeColorFixed(long c);
  long BackColorFixed() const;
  void SetBackColorFixed(long c);
  long GridColor() const;
  void SetGridColor(long c);

  // Scrolling.
  int TopRow() const;
  void SetTopRow(int r);
  int LeftCol() const;
  void SetLeftCol(int c);
  int ScrollBars() const;
  void SetScrollBars(int s);

  // The cell under the mouse at the last mouse event (-1 before any).
  int MouseRow() const;
  int MouseCol() const;

  // Fired by a click on a cell of a fixed row, with the column (after Click).
  std::function<void(int col)> HeadingClick;
  // Fired after the user scrolled the grid (scroll bars, wheel, keyboard).
  std::function<void()> Scroll;

  // What the host must bring up to date after the last change; read while
  // the host handles OnControlChanged(Prop::Content).
  struct Change {
    enum Kind { Structure, Layout, Looks, Cell, Current } kind = Structure;
    int row = -1, col = -1;
  };
  const Change& LastChange() const { return change_; }

  // State without loading the window (hosts).
  struct Cell {
    std::string text;
    long foreColor = -1, backColor = -1;  // -1: the grid's
    int alignment = -1;                   // -1: the column's
    bool bold = false;
  };
  const Cell& CellAt(int row, int col) const { return cells_[Index(row, col)]; }
  int RowsState() const { return rows_; }
  int ColsState() const { return cols_; }
  int FixedRowsState() const { return fixedRows_; }
  int FixedColsState() const { return fixedCols_; }
  int RowState() const { return row_; }
  int ColState() const { return col_; }
  int TopRowState() const { return topRow_; }
  int LeftColState() const { return leftCol_; }
  int ScrollBarsState() const { return scrollBars_; }
  long ColWidthState(int col) const { return colWidth_[static_cast<std::size_t>(col)]; }
  long RowHeightState(int row) const { return rowHeight_[static_cast<std::size_t>(row)]; }
  int ColAlignmentState(int col) const { return colAlign_[static_cast<std::size_t>(col)]; }
  long ForeColorState() const { return p_.foreColor; }
  long BackColorState() const { return p_.backColor; }
  long ForeColorFixedState() const { return foreFixed_; }
  long BackColorFixedState() const { return backFixed_; }
  long GridColorState() const { return gridColor_; }
  // The colours and alignment a cell is drawn with.
  long DrawnForeColor(int row, int col) const;
  long DrawnBackColor(int row, int col) const;
  int DrawnAlignment(int row, int col) const;  // never flexAlignGeneral

  // User input from the host, without echo to it.
  void UserMouseAt(int row, int col);    // the mouse moved over a cell
  void UserMouseDown(int row, int col);  // a press: a non-fixed cell becomes current
  void UserClick();                      // Click, then HeadingClick on a fixed row
  void UserDblClick();
  void UserSetCurrent(int row, int col);
  void UserScroll(int topRow, int leftCol);

  void Reset() override;

 private:
  std::size_t Index(int row, int col) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
           static_cast<std::size_t>(col);
  }
  void CheckCell(int row, int col) const;
  void Resize(int rows, int cols);
  void ClampScroll();
  void Notify(Change::Kind kind, int row = -1, int col = -1);

  GridDesign gdesign_;
  int rows_ = 0, cols_ = 0, fixedRows_ = 0, fixedCols_ = 0;
  std::vector<Cell> cells_;
  std::vector<long> colWidth_, rowHeight_;
  std::vector<int> colAlign_;
  int row_ = 0, col_ = 0, topRow_ = 0, leftCol_ = 0;
  int scrollBars_ = flexScrollBarBoth;
  long foreFixed_ = 0, backFixed_ = 0, gridColor_ = 0;
  int mouseRow_ = -1, mouseCol_ = -1;
  Change change_;
};

}  // namespace rt
