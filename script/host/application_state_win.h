// The application state behind Application, one per process, used on the
// user-interface thread: the Script context that registered Application last
// (events run there), the three event handlers, the interval timers, the
// custom cursor and the trace output file.
//
// Every Value held here belongs to one live context and is marked by that
// context's Application class (MarkApplicationValues); a context's timers and
// handlers end with its Application class (DetachApplication), so no timer
// or event ever reaches a destroyed context.
#pragma once

#include "script/vm/value.h"

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelph {

// ---- What the shell calls ----

// Raises onGetMovie (choosing the movie to play) or onGetFlashPlayer
// (locating the player file) with a new empty object: when the handler
// returns a true value and has set the object's `value` to a string, that
// string in the ANSI code page; otherwise nothing (make the normal choice).
std::optional<std::string> RaiseGetMovie();
std::optional<std::string> RaiseGetFlashPlayer();
// Raises onMovieLoaded with the path or URL of the movie the control accepted
// (ANSI code page); the handler's result is ignored.
void RaiseMovieLoaded(std::string_view path);

// The cursor a script chose for the player (Application.cursor); null when
// there is none. The state owns it: do not destroy it.
HCURSOR ApplicationCursor();

// Closes the trace output a script opened (Application.traceToFile); no
// context writes to it any more.
void CloseTraceOutput();

// ---- What the Application class and the application functions use ----

// The executable's full path: the application's, or without one the
// process's own module (ANSI code page).
std::string ExecutablePath();

enum class ApplicationEvent { kGetMovie, kGetFlashPlayer, kMovieLoaded };

// Registration: ctx is now the context of the events, its handlers are null,
// and it writes to the trace output if one is open.
void AttachApplication(Context* ctx);
// The Application class of ctx goes: its timers end, and when it was the
// registered context, the handlers are dropped and no context is registered.
void DetachApplication(Context* ctx);
// Marks the handlers and the interval targets and arguments that belong to ctx.
void MarkApplicationValues(Context* ctx);

// The handler (null when ctx is not the registered context), and storing one
// (a function, or null to clear it; ignored unless ctx is registered).
Value EventHandler(Context* ctx, ApplicationEvent event);
void SetEventHandler(Context* ctx, ApplicationEvent event, const Value& handler);

// A thread timer of that period (ms) that calls target with args (the count
// first), or target's method of that name when method is set. The timer's
// identifier, or 0 when the system has no timer left.
UINT_PTR StartInterval(Context* ctx, UINT period, const Value& target, std::optional<Atom> method,
                       std::vector<Value> args);
// Kills the timer and drops its record; unknown identifiers are ignored.
void ClearInterval(UINT_PTR id);
// Kills every timer of ctx.
void EndIntervals(Context* ctx);
// How many timers run (for the leak checks of the tests).
std::size_t IntervalCount();

// Closes the current trace output of ctx (closing the file when the state
// opened it) and, with a path, opens that file for writing, truncated, as the
// trace output of ctx and of the registered context. False when the file
// cannot be opened (then there is no trace output).
bool ReplaceTraceOutput(Context* ctx, const std::optional<std::u16string>& path);

// Replaces the custom cursor (the previous one is destroyed); null forgets it.
void SetApplicationCursor(HCURSOR cursor);

} // namespace zelph
