#include "grid.h"

#include <algorithm>

#include "convert.h"
#include "errors.h"

namespace rt {

Grid::Grid(Form& owner, std::string name, ControlProps design, GridDesign grid)
    : Control(owner, std::move(name), CtlKind::Grid, std::move(design)), gdesign_(grid) {
  if (design_.foreColor < 0) design_.foreColor = gdesign_.foreColor;
  if (design_.backColor < 0) design_.backColor = gdesign_.backColor;
  p_ = design_;
  Grid::Reset();
}

void Grid::Reset() {
  Control::Reset();
  rows_ = cols_ = 0;
  cells_.clear();
  colWidth_.clear();
  rowHeight_.clear();
  colAlign_.clear();
  Resize(std::max(0, gdesign_.rows), std::max(0, gdesign_.cols));
  fixedRows_ = std::clamp(gdesign_.fixedRows, 0, rows_);
  fixedCols_ = std::clamp(gdesign_.fixedCols, 0, cols_);
  row_ = fixedRows_ < rows_ ? fixedRows_ : 0;
  col_ = fixedCols_ < cols_ ? fixedCols_ : 0;
  topRow_ = fixedRows_;
  leftCol_ = fixedCols_;
  ClampScroll();
  scrollBars_ = gdesign_.scrollBars;
  foreFixed_ = gdesign_.foreColorFixed;
  backFixed_ = gdesign_.backColorFixed;
  gridColor_ = gdesign_.gridColor;
  mouseRow_ = mouseCol_ = -1;
  change_ = {};
}

void Grid::Notify(Change::Kind kind, int row, int col) {
  change_ = {kind, row, col};
  Changed(Prop::Content);
}

void Grid::CheckCell(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
    throw SubscriptError("Grid cell (" + std::to_string(row) + ", " + std::to_string(col) +
                         ") of " + std::to_string(rows_) + " rows, " + std::to_string(cols_) +
                         " columns");
}

void Grid::Resize(int rows, int cols) {
  std::vector<Cell> cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  for (int r = 0; r < std::min(rows, rows_); ++r)
    for (int c = 0; c < std::min(cols, cols_); ++c)
      cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
            static_cast<std::size_t>(c)] = std::move(cells_[Index(r, c)]);
  cells_ = std::move(cells);
  colWidth_.resize(static_cast<std::size_t>(cols), gdesign_.colWidth);
  colAlign_.resize(static_cast<std::size_t>(cols), flexAlignGeneral);
  rowHeight_.resize(static_cast<std::size_t>(rows), gdesign_.rowHeight);
  rows_ = rows;
  cols_ = cols;
  fixedRows_ = std::min(fixedRows_, rows_);
  fixedCols_ = std::min(fixedCols_, cols_);
  row_ = std::clamp(row_, 0, std::max(0, rows_ - 1));
  col_ = std::clamp(col_, 0, std::max(0, cols_ - 1));
}

void Grid::ClampScroll() {
  topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, rows_ - 1));
  leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, cols_ - 1));
}

// ------------------------------------------------------------------ size

int Grid::Rows() const { Touch(); return rows_; }
void Grid::SetRows(int n) {
  Touch();
  if (n < 0) throw InvalidCallError();
  if (n < fixedRows_) throw InvalidCallError();
  if (n == rows_) return;
  Resize(n, cols_);
  ClampScroll();
  Notify(Change::Structure);
}
int Grid::Cols() const { Touch(); return cols_; }
void Grid::SetCols(int n) {
  Touch();
  if (n < 0) throw InvalidCallError();
  if (n < fixedCols_) throw InvalidCallError();
  if (n == cols_) return;
  Resize(rows_, n);
  ClampScroll();
  Notify(Change::Structure);
}
int Grid::FixedRows() const { Touch(); return fixedRows_; }
void Grid::SetFixedRows(int n) {
  Touch();
  if (n < 0 || n > rows_) throw InvalidCallError();
  if (n == fixedRows_) return;
  fixedRows_ = n;
  ClampScroll();
  Notify(Change::Layout);
}
int Grid::FixedCols() const { Touch(); return fixedCols_; }
void Grid::SetFixedCols(int n) {
  Touch();
  if (n < 0 || n > cols_) throw InvalidCallError();
  if (n == fixedCols_) return;
  fixedCols_ = n;
  ClampScroll();
  Notify(Change::Layout);
}

// ------------------------------------------------------------------ cells

std::string Grid::TextMatrix(int row, int col) const {
  Touch();
  CheckCell(row, col);
  return cells_[Index(row, col)].text;
}
void Grid::SetTextMatrix(int row, int col, const std::string& s) {
  Touch();
  CheckCell(row, col);
  auto& cell = cells_[Index(row, col)];
  if (cell.text == s) return;
  cell.text = s;
  Notify(Change::Cell, row, col);
}

void Grid::Clear() {
  Touch();
  for (Cell& c : cells_) c = Cell{};
  Notify(Change::Looks);
}

int Grid::Row() const { Touch(); return row_; }
void Grid::SetRow(int r) {
  Touch();
  if (r < 0 || r >= rows_) throw InvalidCallError("Invalid Row value");
  if (r == row_) return;
  row_ = r;
  Notify(Change::Current);
}
int Grid::Col() const { Touch(); return col_; }
void Grid::SetCol(int c) {
  Touch();
  if (c < 0 || c >= cols_) throw InvalidCallError("Invalid Col value");
  if (c == col_) return;
  col_ = c;
  Notify(Change::Current);
}

std::string Grid::Text() const { return TextMatrix(Row(), Col()); }
void Grid::SetText(const std::string& s) { SetTextMatrix(Row(), Col(), s); }

int Grid::DrawnAlignment(int row, int col) const {
  const Cell& cell = cells_[Index(row, col)];
  int a = cell.alignment >= 0 ? cell.alignment : colAlign_[static_cast<std::size_t>(col)];
  if (a == flexAlignGeneral) a = IsNumeric(cell.text) ? flexAlignRightCenter : flexAlignLeftCenter;
  return a;
}
long Grid::DrawnForeColor(int row, int col) const {
  const Cell& cell = cells_[Index(row, col)];
  if (cell.foreColor >= 0) return cell.foreColor;
  return row < fixedRows_ || col < fixedCols_ ? foreFixed_ : p_.foreColor;
}
long Grid::DrawnBackColor(int row, int col) const {
  const Cell& cell = cells_[Index(row, col)];
  if (cell.backColor >= 0) return cell.backColor;
  return row < fixedRows_ || col < fixedCols_ ? backFixed_ : p_.backColor;
}

int Grid::CellAlignment() const {
  Touch();
  CheckCell(row_, col_);
  const Cell& cell = cells_[Index(row_, col_)];
  return cell.alignment >= 0 ? cell.alignment : colAlign_[static_cast<std::size_t>(col_)];
}
void Grid::SetCellAlignment(int a) {
  Touch();
  CheckCell(row_, col_);
  if (a < flexAlignLeftTop || a > flexAlignGeneral) throw InvalidCallError();
  cells_[Index(row_, col_)].alignment = a;
  Notify(Change::Cell, row_, col_);
}
long Grid::CellForeColor() const {
  Touch();
  CheckCell(row_, col_);
  return DrawnForeColor(row_, col_);
}
void Grid::SetCellForeColor(long c) {
  Touch();
  CheckCell(row_, col_);
  cells_[Index(row_, col_)].foreColor = c;
  Notify(Change::Cell, row_, col_);
}
long Grid::CellBackColor() const {
  Touch();
  CheckCell(row_, col_);
  return DrawnBackColor(row_, col_);
}
void Grid::SetCellBackColor(long c) {
  Touch();
  CheckCell(row_, col_);
  cells_[Index(row_, col_)].backColor = c;
  Notify(Change::Cell, row_, col_);
}
bool Grid::CellFontBold() const {
  Touch();
  CheckCell(row_, col_);
  return cells_[Index(row_, col_)].bold;
}
void Grid::SetCellFontBold(bool b) {
  Touch();
  CheckCell(row_, col_);
  cells_[Index(row_, col_)].bold = b;
  Notify(Change::Cell, row_, col_);
}

long Grid::CellLeft() const { Touch(); return ColPos(col_); }
long Grid::CellTop() const { Touch(); return RowPos(row_); }
long Grid::CellWidth() const { Touch(); return ColWidthState(col_); }
long Grid::CellHeight() const { Touch(); return RowHeightState(row_); }

// ------------------------------------------------------------------ rows and columns

long Grid::ColWidth(int col) const {
  Touch();
  if (col < 0 || col >= cols_)
    throw SubscriptError("Grid::ColWidth(" + std::to_string(col) + ") of " +
                         std::to_string(cols_) + " columns");
  return colWidth_[static_cast<std::size_t>(col)];
}
void Grid::SetColWidth(int col, long twips) {
  Touch();
  if (col < 0 || col >= cols_ || twips < 0) throw InvalidCallError();
  colWidth_[static_cast<std::size_t>(col)] = twips;
  Notify(Change::Layout);
}
long Grid::RowHeight(int row) const {
  Touch();
  if (row < 0 || row >= rows_)
    throw SubscriptError("Grid::RowHeight(" + std::to_string(row) + ") of " +
                         std::to_string(rows_) + " rows");
  return rowHeight_[static_cast<std::size_t>(row)];
}
void Grid::SetRowHeight(int row, long twips) {
  Touch();
  if (row < 0 || row >= rows_ || twips < 0) throw InvalidCallError();
  rowHeight_[static_cast<std::size_t>(row)] = twips;
  Notify(Change::Layout);
}
int Grid::ColAlignment(int col) const {
  Touch();
  if (col < 0 || col >= cols_)
    throw SubscriptError("Grid::ColAlignment(" + std::to_string(col) + ") of " +
                         std::to_string(cols_) + " columns");
  return colAlign_[static_cast<std::size_t>(col)];
}
void Grid::SetColAlignment(int col, int a) {
  Touch();
  if (col < 0 || col >= cols_ || a < flexAlignLeftTop || a > flexAlignGeneral)
    throw InvalidCallError();
  colAlign_[static_cast<std::size_t>(col)] = a;
  Notify(Change::Looks);
}

long Grid::ColPos(int col) const {
  long x = kBorder;
  for (int c = 0; c < std::min(col, fixedCols_); ++c) x += colWidth_[static_cast<std::size_t>(c)];
  if (col < fixedCols_) return x;
  if (col >= leftCol_) {
    for (int c = leftCol_; c < col; ++c) x += colWidth_[static_cast<std::size_t>(c)];
  } else {
    for (int c = col; c < leftCol_; ++c) x -= colWidth_[static_cast<std::size_t>(c)];
  }
  return x;
}
long Grid::RowPos(int row) const {
  long y = kBorder;
  for (int r = 0; r < std::min(row, fixedRows_); ++r) y += rowHeight_[static_cast<std::size_t>(r)];
  if (row < fixedRows_) return y;
  if (row >= topRow_) {
    for (int r = topRow_; r < row; ++r) y += rowHeight_[static_cast<std::size_t>(r)];
  } else {
    for (int r = row; r < topRow_; ++r) y -= rowHeight_[static_cast<std::size_t>(r)];
  }
  return y;
}

// ------------------------------------------------------------------ colours

long Grid::ForeColor() const { Touch(); return p_.foreColor; }
void Grid::SetForeColor(long c) {
  Touch();
  p_.foreColor = c;
  Notify(Change::Looks);
}
long Grid::BackColor() const { Touch(); return p_.backColor; }
void Grid::SetBackColor(long c) {
  Touch();
  p_.backColor = c;
  Notify(Change::Looks);
}
long Grid::ForeColorFixed() const { Touch(); return foreFixed_; }
void Grid::SetForeColorFixed(long c) {
  Touch();
  foreFixed_ = c;
  Notify(Change::Looks);
}
long Grid::BackColorFixed() const { Touch(); return backFixed_; }
void Grid::SetBackColorFixed(long c) {
  Touch();
  backFixed_ = c;
  Notify(Change::Looks);
}
long Grid::GridColor() const { Touch(); return gridColor_; }
void Grid::SetGridColor(long c) {
  Touch();
  gridColor_ = c;
  Notify(Change::Looks);
}

// ------------------------------------------------------------------ scrolling

int Grid::TopRow() const { Touch(); return topRow_; }
void Grid::SetTopRow(int r) {
  Touch();
  const int before = topRow_;
  topRow_ = r;
  ClampScroll();
  if (topRow_ != before) Notify(Change::Layout);
}
int Grid::LeftCol() const { Touch(); return leftCol_; }
void Grid::SetLeftCol(int c) {
  Touch();
  const int before = leftCol_;
  leftCol_ = c;
  ClampScroll();
  if (leftCol_ != before) Notify(Change::Layout);
}
int Grid::ScrollBars() const { Touch(); return scrollBars_; }
void Grid::SetScrollBars(int s) {
  Touch();
  if (s < flexScrollBarNone || s > flexScrollBarBoth) throw InvalidCallError();
  if (s == scrollBars_) return;
  scrollBars_ = s;
  Notify(Change::Layout);
}

int Grid::MouseRow() const { Touch(); return mouseRow_; }
int Grid::MouseCol() const { Touch(); return mouseCol_; }

// ------------------------------------------------------------------ user input

void Grid::UserMouseAt(int row, int col) {
  mouseRow_ = row;
  mouseCol_ = col;
}
void Grid::UserMouseDown(int row, int col) {
  UserMouseAt(row, col);
  if (row >= fixedRows_ && col >= fixedCols_ && row < rows_ && col < cols_) {
    row_ = row;
    col_ = col;
  }
}
void Grid::UserClick() {
  Fire(Click);
  if (mouseRow_ >= 0 && mouseRow_ < fixedRows_ && HeadingClick) HeadingClick(mouseCol_);
}
void Grid::UserDblClick() { Fire(DblClick); }
void Grid::UserSetCurrent(int row, int col) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
  row_ = row;
  col_ = col;
}
void Grid::UserScroll(int topRow, int leftCol) {
  const int top = topRow_, left = leftCol_;
  topRow_ = topRow;
  leftCol_ = leftCol;
  ClampScroll();
  if (topRow_ != top || leftCol_ != left) Fire(Scroll);
}

}  // namespace rt
