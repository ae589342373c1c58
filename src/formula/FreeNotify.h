/// @file
/// Destruction notices between components that refer to each other without
/// owning each other (libraries, binders, grids, evaluators).  A component that
/// may be referred to derives from TFreeNotifier; whoever keeps a plain pointer
/// to it registers an IFreeWatcher and drops the pointer when told.  Either side
/// may be destroyed first: a watcher unregisters itself in its destructor.
#pragma once

#include <vector>

class TFreeNotifier;

/// Told when a TFreeNotifier it watches is destroyed.
class IFreeWatcher {
public:
    /// `dying` is being destroyed: only its address may be used (compare and
    /// forget), its virtual operations must not be called any more.
    virtual void FreeNotification(TFreeNotifier* dying) = 0;

protected:
    ~IFreeWatcher() = default;
};

/// A component that tells its watchers when it is destroyed.
class TFreeNotifier {
public:
    TFreeNotifier() = default;
    /// Copies never inherit the watchers of the original.
    TFreeNotifier(const TFreeNotifier&) {}
    /// Assignment keeps this object's own watchers.
    TFreeNotifier& operator=(const TFreeNotifier&) { return *this; }
    virtual ~TFreeNotifier();

    /// Registrations are counted: a watcher added twice must be removed twice.
    void AddFreeWatcher(IFreeWatcher* watcher);
    /// Undoes one AddFreeWatcher() of `watcher`.
    void RemoveFreeWatcher(IFreeWatcher* watcher);

private:
    std::vector<IFreeWatcher*> FWatchers;
};
