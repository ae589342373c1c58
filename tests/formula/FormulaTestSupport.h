// Helpers shared by the evaluator tests: one evaluation with its reported
// errors, test-only built-ins and a configurable test library.
#pragma once

#include "FakeSheet.h"

#include <FormatSettings.h>
#include <GridFormula.h>
#include <MathLib.h>

#include <QString>
#include <functional>
#include "QtPrinters.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

struct ReportedError {
    int Code = 0;
    int Pos = 0;
    QString Str;
};

// Code, Pos and Str give only the first reported error. With no errors they give 0, 0 and an empty
// string.
struct EvalResult {
    bool Ok = false;
    TFormulaValue Value;
    std::vector<ReportedError> Errors;
    int Code() const { return Errors.empty() ? 0 : Errors.front().Code; }
    int Pos() const { return Errors.empty() ? 0 : Errors.front().Pos; }
    QString Str() const { return Errors.empty() ? QString() : Errors.front().Str; }
};

inline EvalResult Evaluate(TGridFormula& f, const QString& expr)
{
    EvalResult r;
    // The handler captures the local r by reference. That is why OnError is cleared before r is
    // returned: a later evaluation must not write into a dead object.
    f.OnError = [&r](TGridFormula*, int, int, int code, int pos, int param, const QString& s) {
        // Each reported error is expected to carry param 0. A nonzero param fails the check but is
        // still recorded.
        EXPECT_EQ(param, 0);
        r.Errors.push_back({code, pos, s});
    };
    f.SetExpression(expr);
    // Ok is whatever Calc returns. Value keeps what Calc left in it even when errors were raised,
    // so tests can inspect the slot.
    r.Ok = f.Calc(r.Value);
    f.OnError = nullptr;
    return r;
}

// A library whose answers the test sets up.
class TestLib : public TMathLib {
public:
    std::map<QString, double> Constants;
    std::map<QString, std::function<double(const TParamList&, int&)>> Functions;
    std::map<QString, std::function<QString(const QStringList&, int&)>> StrFunctions;
    QString ErrorText = QStringLiteral("Test library failure");
    std::vector<TParamList> Calls;
    std::vector<QStringList> StrCalls;

    // Each Handles method only checks whether the test put the name into the matching map.
    bool HandlesConstant(const QString& c) override { return Constants.count(c) > 0; }
    // at throws std::out_of_range for a constant the test never added.
    double GetConstant(const QString& c) override { return Constants.at(c); }
    bool HandlesFunction(const QString& n) override { return Functions.count(n) > 0; }
    bool HandlesStrFunction(const QString& n) override { return StrFunctions.count(n) > 0; }
    double CalcFunction(const QString& n, const TParamList& p, int& errType, int& errParam) override
    {
        // Arguments are recorded before the test's function runs, so Calls holds them even if that
        // function fails.
        Calls.push_back(p);
        // Both error outputs start at 0. The test function may set errType only; errParam always
        // stays 0.
        errType = 0;
        errParam = 0;
        return Functions.at(n)(p, errType);
    }
    QString CalcStrFunction(const QString& n, const QStringList& p, int& errType,
                            int& errParam) override
    {
        StrCalls.push_back(p);
        errType = 0;
        errParam = 0;
        return StrFunctions.at(n)(p, errType);
    }
    // The same text is returned for every error code.
    QString GetErrorMessage(int) override { return ErrorText; }
};

// The usual fixture: a 10 x 20 grid with one fixed row and column, A1 mode,
// "." and "," as separators.
class FormulaTest : public ::testing::Test {
protected:
    // Format settings are reset both before and after each test, so separators changed by one test
    // never reach the next.
    void SetUp() override { ResetFormatSettings(); }
    void TearDown() override { ResetFormatSettings(); }

    EvalResult Eval(const QString& expr) { return Evaluate(F, expr); }
    // A failed check still returns Number, so the caller's own comparison also reports.
    double Num(const QString& expr)
    {
        EvalResult r = Eval(expr);
        EXPECT_TRUE(r.Value.IsNumber())
            << expr.toStdString() << " gave text " << r.Value.Text.toStdString();
        EXPECT_TRUE(r.Errors.empty())
            << expr.toStdString() << " raised " << r.Code() << " at " << r.Pos();
        return r.Value.Number;
    }
    QString Text(const QString& expr)
    {
        EvalResult r = Eval(expr);
        EXPECT_TRUE(r.Value.IsText()) << expr.toStdString();
        EXPECT_TRUE(r.Errors.empty()) << expr.toStdString() << " raised " << r.Code();
        return r.Value.Text;
    }

    // Sheet is declared before F, so it is built first and F receives a pointer to a constructed
    // sheet. Swapping the two members would break this.
    FakeSheet Sheet{10, 20, 1, 1};
    TGridFormula F{&Sheet};
};
