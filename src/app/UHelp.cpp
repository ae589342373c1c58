// THelp: the help window and its text.
#include "UHelp.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Three blocks of prose, then one block per kind of function: a heading, then one
// entry per function ("signature : what it does"), a long one wrapped onto a second
// line; "" between blocks. Trailing spaces are part of the text.
constexpr const char* kHelpLines[] = {
    "Formulas can contain cell references, constants, single parameter ",
    "functions, multi parameters functions, cell name references",
    "and cell range functions. ",
    "",
    "Cell references :",
    "If CellNameMode is nmRC then cell references are in RxCx format,",
    "where x is the row number and y is the column number.",
    "If CellNameMode is nmA1 then a cell reference consists of 2 parts : ",
    "the column identifier and the row identifier. The column identifier is a ",
    "character, starting from A for the first column, B for the second column, etc.. ",
    "After column 26, the column identifier is a double character string AA, AB, ",
    "etc... The row identifier starts at 1 for the first editable row.",
    "Thus, cell 1,1 is A1, cell 2,2 is B2, cell 27,27 is AA27",
    "Cell ranges are specified by the top left cell and bottom right cell. Thus, ",
    "the first 15 cells in column 1, can be specified as A1:A15. ",
    "",
    "Constants : ",
    "Following constants are available : PI, E,True,False",
    "",
    "Single parameter functions :",
    "ABS(parameter) : absolute value",
    "ROUND(parameter) : value rounded to the nearest integer",
    "TRUNC(parameter) : integer part of value",
    "CEILING(parameter; significance) : value rounded up to the",
    "nearest multiple of significance",
    "FRAC(parameter) : fractional part of value",
    "FACT(parameter) : factorial of value",
    "INT(parameter) : largest integer not above value",
    "SIN(parameter) : sine of value",
    "COS(parameter) : cosine of value",
    "TAN(parameter) : tangent of value",
    "COTAN(parameter) : cotangent of value",
    "SINH(parameter) : hyperbolic sine of value",
    "COSH(parameter) : hyperbolic cosine of value",
    "TANH(parameter) : hyperbolic tangent of value",
    "COTANH(parameter) : hyperbolic cotangent of value",
    "ASIN(parameter) : arc sine of value",
    "ACOS(parameter) : arc cosine of value",
    "ATAN(parameter) : arc tangent of value",
    "ACOTAN(parameter) : arc cotangent of value",
    "LN(parameter) : natural logarithm of value",
    "LOG2(parameter) : base 2 logarithm of value",
    "LOG10(parameter) : base 10 logarithm of value",
    "EXP(parameter) : e raised to the power of value",
    "RAND(parameter) : random between 0 and value",
    "RADIANS(parameter) : degrees converted to radians",
    "DEGREES(parameter) : radians converted to degrees",
    "SQR(parameter) : square of value",
    "SQRT(parameter) : square root of value",
    "CUBE(parameter) : cube of value",
    "CHS(parameter) : value with its sign changed",
    "POWER(parameter,exp) : value raised to the power exp",
    "",
    "Multi parameter functions :",
    "LT(param1;param2) : larger than : returns 1 of param1>param2",
    "ST(param1;param2) : smaller than : returns 1 of param1<param2",
    "EQ(param1;param2) : equal : returns 1 of param1=param2 else 0",
    "",
    "Cell range functions : ",
    "SUM(range) : sum of all cell values in range",
    "PRODUCT(rangfe) : product of all cell values in range",
    "AVERAGE(range) : average of cell values in range",
    "MIN(range) : smallest cell value in range",
    "MAX(range) : largest cell value in range",
    "COUNT(range) : nr of cells with a number in range",
    "COUNTA(range) : nr of non blank cells in range",
    "COUNTIF(range;condition) : nr of cells in range that meet",
    "the condition",
    "STDEV(range) : standard deviation of a sample",
    "STDEVP(range) : standard deviation of the whole population",
    "DEVSQ(range) : sum of squared deviations from the mean",
    "VAR(range) : variance of a sample",
    "",
    "Date & Time functions : ",
    "HOUR(parameter) : gets the hour from a cell containing a valid time string",
    "SECOND(parameter) : gets the second from a cell containing a valid time string",
    "DAY(parameter) : gets the day from a cell containing a valid time string",
    "MONTH(parameter) : gets the month from a cell containing a valid time string",
    "YEAR(parameter) : gets the year from a cell containing a valid time string",
    ("WEEKDAY(parameter) : gets the day of the week from a cell containing a "
     "valid time string"),
    "TODAY : gets the current day",
    "NOW : gets the current time",
    "",
    "Logical functions :",
    "AND(parameters) : 1 when all parameters are true",
    "OR((parameters) : 1 when any parameter is true",
    "NAND(parameters) : 0 when all parameters are true",
    "NOR((parameters) : 1 when no parameter is true",
    "XOR((parameters) : exclusive or of the parameters",
    "NOT(parameter) : 1 when parameter is false, else 0",
    "TRUE : the value 1",
    "FALSE : the value 0",
    "",
    "String functions :",
    "LEN(parameter) : length of text",
    "LOWER(parameter) : text in lower case",
    "UPPER(parameter) : text in upper case",
    "CONCATENATE(parameter list) : all texts joined",
    "SUBSTITUTE(param text; param oldtext; param new text) : text with",
    "oldtext replaced by new text",
    "LEFT(param string;len integer) : first len characters of string",
    "RIGHT(param string;len integer) : last len characters of string",
    "MID(param string; pos; len: integer) : len characters of string",
    "from position pos",
    "TRIM(param) : removes all spaces from text except spaces between words",
    "SEARCH(find text; text) : position of find text in text",
    "LOOKUP(param; range1, range2) : returns the value of the element in range2 ",
    "that has the index of the matching element in range1 for param",
    "MATCH(lookup; range) : position of lookup in range",
    "INDEX(range; val1, val2) : value of the cell at row val1 and",
    "column val2 of range",
};

}  // namespace

// Decodes each table entry as Latin-1, one character per byte, so trailing spaces and the entry
// order are kept as written.
QStringList THelp::HelpLines()
{
    QStringList lines;
    // Sized to the table's entry count, so the appends never reallocate.
    lines.reserve(qsizetype(std::size(kHelpLines)));
    for (const char* line : kHelpLines)
        lines.append(*line ? QString::fromLatin1(line) : QString());
    return lines;
}

// Qt::Tool makes this a tool window floating over its parent rather than a main window.
THelp::THelp(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(QStringLiteral("TQelSpreadGrid Help"));
    // Closing the main window ends the program even while this one is shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* layout = new QVBoxLayout(this);
    // No margins, so the text area fills the whole window.
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Read only: the user can scroll and select the text but not change it.
    Memo1->setReadOnly(true);
    // Always shown, so the text width does not change when the text does or does not fill the
    // window.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = Memo1->palette();
    // Base and text colours are set together so the black text stays readable on the yellow
    // background under any system palette.
    pal.setColor(QPalette::Base, Qt::yellow);
    pal.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(pal);
    // A small font, so that most entries fit the narrow window on one line.
    QFont font = Memo1->font();
    font.setPointSize(8);
    Memo1->setFont(font);
    // Each table entry becomes one line; an entry wrapped onto two lines in the table stays on two
    // lines here.
    Memo1->setPlainText(HelpLines().join(u'\n'));
    layout->addWidget(Memo1);
    // The window opens at the class's client size; the layout then gives all of it to the text
    // area.
    resize(kClientWidth, kClientHeight);
}
