/// @file
/// Function libraries, their binder, the grid binder and the number list that
/// library functions receive.
///
/// Libraries, binders and grids refer to each other by plain pointers and own
/// nothing of each other; every such pointer is dropped when the other side is
/// destroyed, whichever goes first (FreeNotify.h).
#pragma once

#include "FreeNotify.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <memory>
#include <vector>

class ICellSource;

/// One value of a TParamList.
struct TDoubleItem {
    /// The number.
    double FValue = 0.0;
};

/// The numbers a library function receives, in argument order; every cell of a
/// range argument contributes one value.
class TParamList {
public:
    /// Appends one number.
    void Add(double Item) { FItems.push_back(TDoubleItem{Item}); }
    /// Appends `Count` numbers from `Items`.
    void Add(const double* Items, size_t Count)
    {
        // Grown by doubling: a long range arrives in many short runs, and
        // making room for each run alone would copy the list once per run.
        if (FItems.capacity() - FItems.size() < Count)
            FItems.reserve(std::max(FItems.size() + Count, 2 * FItems.capacity()));
        for (size_t k = 0; k < Count; ++k)
            FItems.push_back(TDoubleItem{Items[k]});
    }
    /// 0-based; an index outside the list reads as 0.
    double Values(int Index) const
    {
        return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].FValue : 0.0;
    }
    /// The number of values.
    int Count() const { return static_cast<int>(FItems.size()); }
    /// Removes every value.
    void Clear() { FItems.clear(); }

private:
    std::vector<TDoubleItem> FItems;
};

/// Base of the pluggable function libraries.  Names arrive in upper case.  The
/// base claims nothing.
///
/// CalcFunction / CalcStrFunction set ErrType to 0 on success, otherwise to an
/// error code: 1..17 are the formula error codes (FormulaErrors.h), codes above
/// 100 the library's own, whose text GetErrorMessage gives.  ErrParam is the
/// 0-based index of the offending parameter.
class TMathLib : public TFreeNotifier {
public:
    TMathLib() = default;
    ~TMathLib() override = default;

    /// Whether the library defines the constant `Constant` (upper case).
    virtual bool HandlesConstant(const QString& Constant);
    /// The value of a constant the library defines (HandlesConstant() is true).
    virtual double GetConstant(const QString& Constant);
    /// Whether the library defines the number function `FuncName` (upper case).
    virtual bool HandlesFunction(const QString& FuncName);
    /// Whether the library defines the text function `FuncName` (upper case).
    virtual bool HandlesStrFunction(const QString& FuncName);
    /// Computes the number function `FuncName` on `Params`; sets ErrType (0 or an
    /// error code) and ErrParam as the class comment says.
    virtual double CalcFunction(const QString& FuncName, const TParamList& Params, int& ErrType,
                                int& ErrParam);
    /// Computes the text function `FuncName` on its texts `Params`; sets ErrType and
    /// ErrParam like CalcFunction().
    virtual QString CalcStrFunction(const QString& FuncName, const QStringList& Params,
                                    int& ErrType, int& ErrParam);
    /// The parameter hint shown while a call is typed (grid hint mark-up), or empty.
    virtual QString GetEditHint(const QString& FuncName, int ParamIndex);
    /// The text of one of the library's own error codes (above 100); the base
    /// answers "No error" for every code.
    virtual QString GetErrorMessage(int ErrType);
};

class TLibBinder;
class TLibBinderItems;

/// One entry of a TLibBinder: a reference to a function library.
class TLibBinderItem {
public:
    /// The library this item refers to, or nullptr when none is set or it was destroyed.
    TMathLib* MathLib() const { return FMathLib; }
    /// Sets MathLib().
    void SetMathLib(TMathLib* Value);
    /// Copies the source's library reference.
    void Assign(const TLibBinderItem& Source) { SetMathLib(Source.FMathLib); }
    /// The list this item belongs to.
    TLibBinderItems* Collection() const { return FCollection; }
    ~TLibBinderItem();

private:
    friend class TLibBinderItems;
    friend class TLibBinder;
    explicit TLibBinderItem(TLibBinderItems* collection) : FCollection(collection) {}
    TLibBinderItem(const TLibBinderItem&) = delete;
    TLibBinderItem& operator=(const TLibBinderItem&) = delete;

    TLibBinderItems* FCollection;
    TMathLib* FMathLib = nullptr;
};

/// The ordered items of a TLibBinder.
class TLibBinderItems {
public:
    /// The binder these items belong to.
    TLibBinder* Owner() const { return FOwner; }
    /// Appends an empty item and returns it.
    TLibBinderItem* Add();
    /// The number of items.
    int Count() const { return static_cast<int>(FItems.size()); }
    /// The item at 0-based `Index` (throws std::out_of_range outside the list).
    TLibBinderItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
    /// Removes the item at 0-based `Index`.
    void Delete(int Index);
    /// Removes every item.
    void Clear();
    /// Item by item copy of the library references.
    void Assign(const TLibBinderItems& Source);

private:
    friend class TLibBinder;
    explicit TLibBinderItems(TLibBinder* owner) : FOwner(owner) {}
    TLibBinderItems(const TLibBinderItems&) = delete;
    TLibBinderItems& operator=(const TLibBinderItems&) = delete;

    TLibBinder* FOwner;
    std::vector<std::unique_ptr<TLibBinderItem>> FItems;
};

/// An ordered list of libraries; the evaluator asks them in this order.  When a
/// listed library is destroyed, every item that refers to it is removed.
class TLibBinder : public TFreeNotifier, private IFreeWatcher {
public:
    TLibBinder();
    ~TLibBinder() override;
    TLibBinder(const TLibBinder&) = delete;
    TLibBinder& operator=(const TLibBinder&) = delete;

    /// The libraries in the order the evaluator asks them.
    TLibBinderItems& Libs() { return FLibs; }
    /// The libraries in the order the evaluator asks them (read only).
    const TLibBinderItems& Libs() const { return FLibs; }
    /// Sets Libs().
    void SetLibs(const TLibBinderItems& Value) { FLibs.Assign(Value); }

    /// Convenience: appends an item for `lib`.
    TLibBinderItem* AddLib(TMathLib* lib);

private:
    friend class TLibBinderItem;
    void FreeNotification(TFreeNotifier* dying) override;

    TLibBinderItems FLibs;
};

class TGridBinder;
class TGridBinderItems;

/// A grid under a name.  Any component may be stored as the grid; only one that
/// implements ICellSource can be reached by formulas (CellSource()).
class TGridBinderItem {
public:
    /// The grid this item refers to, or nullptr when none is set or it was destroyed.
    TFreeNotifier* Grid() const { return FGrid; }
    /// Sets Grid().
    void SetGrid(TFreeNotifier* Value);
    /// The grid as formulas read it, or nullptr when it is not set or does not
    /// implement ICellSource.
    ICellSource* CellSource() const;
    /// The name formulas use for the grid (the part before "!").
    const QString& Name() const { return FName; }
    /// Sets Name().
    void SetName(const QString& Value) { FName = Value; }
    /// Copies the source's grid reference and name.
    void Assign(const TGridBinderItem& Source);
    /// The list this item belongs to.
    TGridBinderItems* Collection() const { return FCollection; }
    ~TGridBinderItem();

private:
    friend class TGridBinderItems;
    friend class TGridBinder;
    explicit TGridBinderItem(TGridBinderItems* collection) : FCollection(collection) {}
    TGridBinderItem(const TGridBinderItem&) = delete;
    TGridBinderItem& operator=(const TGridBinderItem&) = delete;

    TGridBinderItems* FCollection;
    TFreeNotifier* FGrid = nullptr;
    QString FName;
};

/// The named grids of a TGridBinder.
class TGridBinderItems {
public:
    /// The binder these items belong to.
    TGridBinder* Owner() const { return FOwner; }
    /// Appends an empty item and returns it.
    TGridBinderItem* Add();
    /// The number of items.
    int Count() const { return static_cast<int>(FItems.size()); }
    /// The item at 0-based `Index` (throws std::out_of_range outside the list).
    TGridBinderItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
    /// Removes the item at 0-based `Index`.
    void Delete(int Index);
    /// Removes every item.
    void Clear();
    /// Item by item copy of the grid references and names.
    void Assign(const TGridBinderItems& Source);
    /// The first item whose Name equals `Name` ignoring ASCII letter case and
    /// whose grid implements ICellSource; nullptr when none.
    ICellSource* GridByName(QStringView Name) const;

private:
    friend class TGridBinder;
    explicit TGridBinderItems(TGridBinder* owner) : FOwner(owner) {}
    TGridBinderItems(const TGridBinderItems&) = delete;
    TGridBinderItems& operator=(const TGridBinderItems&) = delete;

    TGridBinder* FOwner;
    std::vector<std::unique_ptr<TGridBinderItem>> FItems;
};

/// Grids under names, for references such as Sheet2!A1.  When a listed grid is
/// destroyed, every item that refers to it is removed.
class TGridBinder : public TFreeNotifier, private IFreeWatcher {
public:
    TGridBinder();
    ~TGridBinder() override;
    TGridBinder(const TGridBinder&) = delete;
    TGridBinder& operator=(const TGridBinder&) = delete;

    /// The named grids.
    TGridBinderItems& Grids() { return FGrids; }
    /// The named grids (read only).
    const TGridBinderItems& Grids() const { return FGrids; }
    /// Sets Grids().
    void SetGrids(const TGridBinderItems& Value) { FGrids.Assign(Value); }

    /// The grid named `Name` for formulas (see TGridBinderItems::GridByName()).
    ICellSource* GridByName(QStringView Name) const { return FGrids.GridByName(Name); }
    /// Convenience: appends an item for `grid` under `name`.
    TGridBinderItem* AddGrid(const QString& name, TFreeNotifier* grid);

private:
    friend class TGridBinderItem;
    void FreeNotification(TFreeNotifier* dying) override;

    TGridBinderItems FGrids;
    bool FDestroying = false;
};
