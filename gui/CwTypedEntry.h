// What a composite control does when the user leaves its value text: a text view that loses
// the keyboard focus sends CwNotifyFocusOut up with itself as sender, and its control then
// passes the typed text to its parameter (unless the text is the Escape marker) and shows the
// parameter's value again.
//
// User-interface thread only.
#pragma once

class CwCtlView;
class CwStaticText;
struct CwEvent;

// The text Escape leaves in an editable text: the control restores its read-out.
inline constexpr char kCwEscapeMarker[] = "esc";

// What the read-out of a disabled knob or popup control shows.
inline constexpr char kCwNotAvailableText[] = "n.a.";

// Whether event is the end of typed entry into text (a null text never is).
bool CwIsTypedEntryEnd(const CwEvent* event, const CwStaticText* text);

// For a bound, enabled control whose frame holds a parameter interface: the typed text (at
// most 63 characters) goes to CwParamIFace::SetValueFromText unless it is the Escape marker;
// then the control re-reads its parameter (CwCtlView::RefreshFromParam) and, for a text,
// announces the change (CwCtlView::AnnounceValueChange): the parameter is set once, one edit
// for the host. Escape leaves the parameter untouched. Typed entry into a disabled control
// is ignored. The caller refreshes its read-out afterwards in every case, so a text that left
// the value unchanged, or was ignored, does not stay on show.
void CwCommitTypedEntry(CwCtlView* control, CwStaticText* text);
