#pragma once
// The answer of a clipboard owner to one selection request: the targets it
// offers (TARGETS, UTF8_STRING, STRING, TEXT) or the text itself. Shared by
// the window tests and the performance driver, which both own the clipboard
// they paste from.

#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace obrobka::e2e {

// The notice that answers a request, naming the property the answer is in.
inline XSelectionEvent selection_reply(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = request.property == None ? request.target : request.property;
    return reply;
}

// Sends the reply to the requestor; returns true when the text was handed over.
inline bool answer_clipboard_request(Display* display, const XSelectionRequestEvent& request, const std::string& text) {
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom text_atom = XInternAtom(display, "TEXT", False);
    XSelectionEvent reply = selection_reply(request);
    bool served = false;
    if (request.target == targets) {
        const Atom offered[] = {targets, utf8, XA_STRING, text_atom};
        XChangeProperty(display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 4);
    } else if (request.target == utf8 || request.target == XA_STRING || request.target == text_atom) {
        XChangeProperty(display, request.requestor, reply.property, request.target == text_atom ? utf8 : request.target,
                        8, PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
        served = true;
    } else {
        reply.property = None;
    }
    XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
    return served;
}

}  // namespace obrobka::e2e
