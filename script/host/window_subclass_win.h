// Subclass records: one per window handle, shared by every Window object of
// that handle. The first object of a window of this thread replaces its
// procedure with one shared procedure, which runs the record's script
// handlers and passes every message on to the procedure it replaced.
#pragma once

#include "script/vm/value.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace zelph {

enum HandlerSlot : int {
    kOnQueryClose,
    kOnClose,
    kOnEnter,
    kOnLeave,
    kOnHover,
    kOnSize,
    kContextMenu,  // set only by the host (SetContextMenuHandler)
    kOnMove,
    kOnExitSizeMove,
    kOnEnterSizeMove,
    kOnMoving,
    kOnSizing,
    kOnDeactivate,
    kOnActivate,
    kOnMessage,
    kHandlerSlots
};

struct SubclassRecord {
    Context* ctx = nullptr;  // meaningless while no Window object refers to the record
    HWND window = nullptr;
    WNDPROC previous = nullptr;  // the procedure replaced
    bool subclassed = false;     // the shared procedure is (or was, when others came after) installed
    bool gone = false;           // destroyed, or never a window: no longer found by handle
    bool hovering = false;       // the cursor is inside and hover events run
    bool hoverTracking = true;
    // Undefined or a function each; the Window class's trace marks them.
    Value handlers[kHandlerSlots];
    // The newest Window object of the handle, `this` of the handlers. Not
    // marked: when it is collected its finalizer clears it (receiverData is
    // its instance data), and the next handler gets a fresh object.
    Value receiver;
    const void* receiverData = nullptr;
    std::uint32_t references = 0;  // Window objects
    int dispatching = 0;           // nesting of the shared procedure on this record
};

// The record of the window for ctx with a reference added, or a new record
// with one reference; a new record of a live window of this thread
// subclasses it.
SubclassRecord* AcquireSubclassRecord(Context* ctx, HWND window);
// Drops a reference. The last one puts the previous procedure back (when no
// one subclassed the window after us: else the record stays, handing every
// message on, until the window goes) and frees the record. Runs no script.
void ReleaseSubclassRecord(SubclassRecord* record);
// The record of a live window for ctx that Window objects refer to, or null.
SubclassRecord* FindSubclassRecord(Context* ctx, HWND window);
// The record's window still exists.
bool IsLiveRecord(const SubclassRecord* record);
// Records in existence, also those kept only to hand messages on.
std::size_t SubclassRecordCount();

} // namespace zelph
