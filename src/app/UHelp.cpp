// THelp: the help window and its text.
#include "UHelp.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QVBoxLayout>

QStringList THelp::HelpLines()
{
    // Three blocks of prose, then one block per kind of function: a heading, then one
    // entry per function ("signature : what it does"), a long one wrapped onto a second
    // line. Trailing spaces are part of the text.
    return {
        QStringLiteral("Formulas can contain cell references, constants, single parameter "),
        QStringLiteral("functions, multi parameters functions, cell name references"),
        QStringLiteral("and cell range functions. "),
        QString(),
        QStringLiteral("Cell references :"),
        QStringLiteral("If CellNameMode is nmRC then cell references are in RxCx format,"),
        QStringLiteral("where x is the row number and y is the column number."),
        QStringLiteral("If CellNameMode is nmA1 then a cell reference consists of 2 parts : "),
        QStringLiteral("the column identifier and the row identifier. The column identifier is a "),
        QStringLiteral(
            "character, starting from A for the first column, B for the second column, etc.. "),
        QStringLiteral(
            "After column 26, the column identifier is a double character string AA, AB, "),
        QStringLiteral("etc... The row identifier starts at 1 for the first editable row."),
        QStringLiteral("Thus, cell 1,1 is A1, cell 2,2 is B2, cell 27,27 is AA27"),
        QStringLiteral(
            "Cell ranges are specified by the top left cell and bottom right cell. Thus, "),
        QStringLiteral("the first 15 cells in column 1, can be specified as A1:A15. "),
        QString(),
        QStringLiteral("Constants : "),
        QStringLiteral("Following constants are available : PI, E,True,False"),
        QString(),
        QStringLiteral("Single parameter functions :"),
        QStringLiteral("ABS(parameter) : absolute value"),
        QStringLiteral("ROUND(parameter) : value rounded to the nearest integer"),
        QStringLiteral("TRUNC(parameter) : integer part of value"),
        QStringLiteral("CEILING(parameter; significance) : value rounded up to the"),
        QStringLiteral("nearest multiple of significance"),
        QStringLiteral("FRAC(parameter) : fractional part of value"),
        QStringLiteral("FACT(parameter) : factorial of value"),
        QStringLiteral("INT(parameter) : largest integer not above value"),
        QStringLiteral("SIN(parameter) : sine of value"),
        QStringLiteral("COS(parameter) : cosine of value"),
        QStringLiteral("TAN(parameter) : tangent of value"),
        QStringLiteral("COTAN(parameter) : cotangent of value"),
        QStringLiteral("SINH(parameter) : hyperbolic sine of value"),
        QStringLiteral("COSH(parameter) : hyperbolic cosine of value"),
        QStringLiteral("TANH(parameter) : hyperbolic tangent of value"),
        QStringLiteral("COTANH(parameter) : hyperbolic cotangent of value"),
        QStringLiteral("ASIN(parameter) : arc sine of value"),
        QStringLiteral("ACOS(parameter) : arc cosine of value"),
        QStringLiteral("ATAN(parameter) : arc tangent of value"),
        QStringLiteral("ACOTAN(parameter) : arc cotangent of value"),
        QStringLiteral("LN(parameter) : natural logarithm of value"),
        QStringLiteral("LOG2(parameter) : base 2 logarithm of value"),
        QStringLiteral("LOG10(parameter) : base 10 logarithm of value"),
        QStringLiteral("EXP(parameter) : e raised to the power of value"),
        QStringLiteral("RAND(parameter) : random between 0 and value"),
        QStringLiteral("RADIANS(parameter) : degrees converted to radians"),
        QStringLiteral("DEGREES(parameter) : radians converted to degrees"),
        QStringLiteral("SQR(parameter) : square of value"),
        QStringLiteral("SQRT(parameter) : square root of value"),
        QStringLiteral("CUBE(parameter) : cube of value"),
        QStringLiteral("CHS(parameter) : value with its sign changed"),
        QStringLiteral("POWER(parameter,exp) : value raised to the power exp"),
        QString(),
        QStringLiteral("Multi parameter functions :"),
        QStringLiteral("LT(param1;param2) : larger than : returns 1 of param1>param2"),
        QStringLiteral("ST(param1;param2) : smaller than : returns 1 of param1<param2"),
        QStringLiteral("EQ(param1;param2) : equal : returns 1 of param1=param2 else 0"),
        QString(),
        QStringLiteral("Cell range functions : "),
        QStringLiteral("SUM(range) : sum of all cell values in range"),
        QStringLiteral("PRODUCT(rangfe) : product of all cell values in range"),
        QStringLiteral("AVERAGE(range) : average of cell values in range"),
        QStringLiteral("MIN(range) : smallest cell value in range"),
        QStringLiteral("MAX(range) : largest cell value in range"),
        QStringLiteral("COUNT(range) : nr of cells with a number in range"),
        QStringLiteral("COUNTA(range) : nr of non blank cells in range"),
        QStringLiteral("COUNTIF(range;condition) : nr of cells in range that meet"),
        QStringLiteral("the condition"),
        QStringLiteral("STDEV(range) : standard deviation of a sample"),
        QStringLiteral("STDEVP(range) : standard deviation of the whole population"),
        QStringLiteral("DEVSQ(range) : sum of squared deviations from the mean"),
        QStringLiteral("VAR(range) : variance of a sample"),
        QString(),
        QStringLiteral("Date & Time functions : "),
        QStringLiteral(
            "HOUR(parameter) : gets the hour from a cell containing a valid time string"),
        QStringLiteral(
            "SECOND(parameter) : gets the second from a cell containing a valid time string"),
        QStringLiteral("DAY(parameter) : gets the day from a cell containing a valid time string"),
        QStringLiteral(
            "MONTH(parameter) : gets the month from a cell containing a valid time string"),
        QStringLiteral(
            "YEAR(parameter) : gets the year from a cell containing a valid time string"),
        QStringLiteral("WEEKDAY(parameter) : gets the day of the week from a cell containing a "
                       "valid time string"),
        QStringLiteral("TODAY : gets the current day"),
        QStringLiteral("NOW : gets the current time"),
        QString(),
        QStringLiteral("Logical functions :"),
        QStringLiteral("AND(parameters) : 1 when all parameters are true"),
        QStringLiteral("OR((parameters) : 1 when any parameter is true"),
        QStringLiteral("NAND(parameters) : 0 when all parameters are true"),
        QStringLiteral("NOR((parameters) : 1 when no parameter is true"),
        QStringLiteral("XOR((parameters) : exclusive or of the parameters"),
        QStringLiteral("NOT(parameter) : 1 when parameter is false, else 0"),
        QStringLiteral("TRUE : the value 1"),
        QStringLiteral("FALSE : the value 0"),
        QString(),
        QStringLiteral("String functions :"),
        QStringLiteral("LEN(parameter) : length of text"),
        QStringLiteral("LOWER(parameter) : text in lower case"),
        QStringLiteral("UPPER(parameter) : text in upper case"),
        QStringLiteral("CONCATENATE(parameter list) : all texts joined"),
        QStringLiteral("SUBSTITUTE(param text; param oldtext; param new text) : text with"),
        QStringLiteral("oldtext replaced by new text"),
        QStringLiteral("LEFT(param string;len integer) : first len characters of string"),
        QStringLiteral("RIGHT(param string;len integer) : last len characters of string"),
        QStringLiteral("MID(param string; pos; len: integer) : len characters of string"),
        QStringLiteral("from position pos"),
        QStringLiteral("TRIM(param) : removes all spaces from text except spaces between words"),
        QStringLiteral("SEARCH(find text; text) : position of find text in text"),
        QStringLiteral(
            "LOOKUP(param; range1, range2) : returns the value of the element in range2 "),
        QStringLiteral("that has the index of the matching element in range1 for param"),
        QStringLiteral("MATCH(lookup; range) : position of lookup in range"),
        QStringLiteral("INDEX(range; val1, val2) : value of the cell at row val1 and"),
        QStringLiteral("column val2 of range"),
    };
}

THelp::THelp(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(QStringLiteral("TQelSpreadGrid Help"));
    // Closing the main window ends the program even while this one is shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, Qt::yellow);
    pal.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(pal);
    // A small font, so that most entries fit the narrow window on one line.
    QFont font = Memo1->font();
    font.setPointSize(8);
    Memo1->setFont(font);
    Memo1->setPlainText(HelpLines().join(u'\n'));
    layout->addWidget(Memo1);
    resize(kClientWidth, kClientHeight);
}
