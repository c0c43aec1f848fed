// SPDX-FileCopyrightText: 2026 The Tarvesco developers
// SPDX-License-Identifier: MIT

#include "toolkit/win32/accessible.h"

#include <windows.h>
// Built on windows.h:
#include <commctrl.h>
#include <oleacc.h>

#include <atomic>
#include <utility>

#include "toolkit/win32/system_library.h"

namespace toolkit::win32 {

namespace {

// The accessibility library, loaded from the system folder when a client first asks, rather
// than imported: it is no DLL that Windows always takes from there. Most runs never load it.
// OLE Automation's strings come from oleaut32, and COM is started, then too (start_com).
struct AccessibilityLibrary {
    using CreateStandard = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
    using ResultFromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    using AllocateString = BSTR(WINAPI*)(const OLECHAR*, UINT);

    // A function that could not be found stays null, which complete() tests for.
    CreateStandard create_standard = nullptr;
    ResultFromObject result_from_object = nullptr;
    AllocateString allocate_string = nullptr;

    bool complete() const {
        return create_standard != nullptr && result_from_object != nullptr &&
               allocate_string != nullptr;
    }

    // The static is filled on the first call and kept for the rest of the process, a failed load
    // included; a missing library is not looked for again.
    static const AccessibilityLibrary& get() {
        static const AccessibilityLibrary library = [] {
            // The object travels to the client marshalled by COM, on the window's thread.
            start_com();
            const HMODULE oleacc = system_library(L"oleacc.dll");
            AccessibilityLibrary loaded;
            loaded.create_standard =
                function_of<CreateStandard>(oleacc, "CreateStdAccessibleObject");
            loaded.result_from_object = function_of<ResultFromObject>(oleacc, "LresultFromObject");
            loaded.allocate_string =
                function_of<AllocateString>(system_library(L"oleaut32.dll"), "SysAllocStringLen");
            return loaded;
        }();
        return library;
    }
};

// The system's object for a control, with some of its answers replaced. Clients may keep it
// after the control is gone: it holds the window handle only, never the control's objects.
class Accessible final : public IAccessible, public IOleWindow {
public:
    // Takes over the caller's reference to the system's object: there is no AddRef here, and the
    // destructor releases it.
    Accessible(HWND control, IAccessible* standard, AccessibleDescription description)
        : control_(control), standard_(standard), description_(std::move(description)) {}
    // A copy would release the system's object a second time.
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        // IAccessible and IOleWindow both derive from IUnknown, so a plain conversion would be
        // ambiguous. COM also wants the same IUnknown pointer each time an object is asked for it,
        // and going through IAccessible gives that.
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
        } else if (id == __uuidof(IOleWindow)) {
            *object = static_cast<IOleWindow*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // Kept in a local because the object, counter included, may be gone by the return.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IOleWindow, through which clients find the window of an object
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (window == nullptr) return E_POINTER;
        *window = control_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IDispatch: clients call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        // Without described parts the system's object answers for the children; with them, the
        // parts take the place of whatever children it would report.
        if (description_.parts.empty()) return standard_->get_accChildCount(count);
        if (count == nullptr) return E_POINTER;
        *count = static_cast<long>(description_.parts.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        if (description_.parts.empty()) return standard_->get_accChild(child, object);
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        // S_FALSE with a null object tells the client that the child has no object of its own and
        // is to be asked about through this one, by its number. Numbers outside 1 to the count of
        // parts, 0 for the control itself among them, are refused.
        return part_of(child) != nullptr ? S_FALSE : E_INVALIDARG;  // simple elements
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // The description may leave the name out, and then the system's own name for the control
        // stands.
        if (is_self(child) && description_.name) return make_string(*description_.name, name);
        if (const AccessiblePart* part = part_of(child)) return make_string(part->name, name);
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        // The system's object knows nothing of the part numbers, so it is not asked about them.
        if (part_of(child) != nullptr) return none(value);
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        if (part_of(child) != nullptr) return none(text);
        return standard_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        std::optional<long> replaced;
        // Still empty if the description gives no role, in which case the system's answer is used
        // below.
        if (is_self(child)) replaced = description_.role;
        if (const AccessiblePart* part = part_of(child)) replaced = part->role;
        if (!replaced) return standard_->get_accRole(child, role);
        if (role == nullptr) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = *replaced;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (part_of(child) != nullptr) {
            if (state == nullptr) return E_POINTER;
            state->vt = VT_I4;
            // A part has no state of its own: it is unavailable whenever the control is disabled.
            state->lVal = IsWindowEnabled(control_) ? 0 : STATE_SYSTEM_UNAVAILABLE;
            return S_OK;
        }
        const HRESULT result = standard_->get_accState(child, state);
        // The extra bits are added to the system's, not put in their place, so that focus and the
        // like are still reported. They apply to the control itself, and lVal holds a number only
        // when the type is VT_I4.
        if (SUCCEEDED(result) && is_self(child) && state->vt == VT_I4)
            state->lVal |= description_.extra_state;
        return result;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        if (part_of(child) != nullptr) return none(help);
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        if (part_of(child) != nullptr) return S_FALSE;
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        if (part_of(child) != nullptr) return none(shortcut);
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return standard_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (const AccessiblePart* part = part_of(child)) return make_string(part->action, action);
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long how, VARIANT child) override {
        if (part_of(child) != nullptr) return S_FALSE;
        return standard_->accSelect(how, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        const AccessiblePart* part = part_of(child);
        if (part == nullptr) return standard_->accLocation(left, top, width, height, child);
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
            return E_POINTER;
        // A part's bounds are in the control's client coordinates, while clients expect screen
        // ones. With the client area's corner at 500, 300 on the screen, a part with left 0, top
        // 29, right 24 and bottom 58 is reported at 500, 329, with width 24 and height 29.
        POINT corner{part->bounds.left, part->bounds.top};
        ClientToScreen(control_, &corner);
        *left = corner.x;
        *top = corner.y;
        *width = part->bounds.right - part->bounds.left;
        *height = part->bounds.bottom - part->bounds.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        const long count = static_cast<long>(description_.parts.size());
        if (count == 0) return standard_->accNavigate(direction, start, end);
        if (end == nullptr) return E_POINTER;
        // Stays 0, which is no part's number, for a direction that leads nowhere.
        long to = 0;
        if (is_self(start)) {
            if (direction == NAVDIR_FIRSTCHILD) to = 1;
            if (direction == NAVDIR_LASTCHILD) to = count;
            // Moves from the control to its neighbours are the system's business; just the way
            // down to the parts is answered here.
            if (to == 0) return standard_->accNavigate(direction, start, end);
        } else if (part_of(start) != nullptr) {
            const long from = start.lVal;
            if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) to = from + 1;
            if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) to = from - 1;
        } else {
            return E_INVALIDARG;
        }
        // Past either end there is nothing. With two parts, next from 1 gives 2, while next from 2
        // gives 3 and previous from 1 gives 0, and both of those end here with an empty result.
        if (to < 1 || to > count) {
            end->vt = VT_EMPTY;
            return S_FALSE;
        }
        end->vt = VT_I4;
        end->lVal = to;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        POINT point{x, y};
        ScreenToClient(control_, &point);
        // The first part that holds the point wins. PtInRect leaves out the right and bottom
        // edges, so two parts that share an edge do not both claim it. Points outside the parts go
        // to the system's object.
        for (std::size_t i = 0; i < description_.parts.size(); ++i) {
            if (!PtInRect(&description_.parts[i].bounds, point)) continue;
            if (child == nullptr) return E_POINTER;
            child->vt = VT_I4;
            // Indices start at 0 and child numbers at 1, as 0 is CHILDID_SELF.
            child->lVal = static_cast<long>(i) + 1;
            return S_OK;
        }
        return standard_->accHitTest(x, y, child);
    }
    // For a part, success means that its message is in the control's queue, not that the action
    // has been carried out.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        const AccessiblePart* part = part_of(child);
        if (part == nullptr) return standard_->accDoDefaultAction(child);
        // Posted, so that the client does not wait for whatever the action leads to.
        return PostMessageW(control_, part->message, part->wparam, 0) ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    // Private, so that the object can be ended only through Release, once the last client has let
    // go.
    ~Accessible() { standard_->Release(); }

    static bool is_self(const VARIANT& child) {
        return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
    }
    // Null for whatever is not a part's number, the control itself included. The pointer leads
    // into this object's own description and is good as long as the object lives. The range is
    // checked on the signed number, before the cast that would turn a negative one into a huge
    // index.
    const AccessiblePart* part_of(const VARIANT& child) const {
        if (child.vt != VT_I4 || child.lVal < 1 ||
            child.lVal > static_cast<long>(description_.parts.size()))
            return nullptr;
        return &description_.parts[static_cast<std::size_t>(child.lVal) - 1];
    }
    // The client owns the string and frees it. The length is passed along, so an empty text gives
    // an empty string, not null; null means that memory ran out.
    static HRESULT make_string(const std::wstring& text, BSTR* result) {
        if (result == nullptr) return E_POINTER;
        // Only objects made once the library was complete exist (answer_get_object).
        *result = AccessibilityLibrary::get().allocate_string(text.data(),
                                                              static_cast<UINT>(text.size()));
        return *result != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    // A null string with S_FALSE is how an accessible object says that it has no such property, as
    // against an error.
    static HRESULT none(BSTR* result) {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        return S_FALSE;
    }

    HWND control_;
    IAccessible* standard_;
    // A copy of its own, as the control's description is deleted with the control while clients
    // may still hold this object.
    AccessibleDescription description_;
    // Starts at 1 for the creator, who gives that reference up in answer_get_object. Atomic, so
    // that calls from different threads cannot lose a count.
    std::atomic<ULONG> references_{1};
};

}  // namespace

// Answers WM_GETOBJECT for the control's client area. The result 0 stands for no answer of our
// own, and the caller then lets the control handle the message as usual.
LRESULT answer_get_object(HWND control, WPARAM wparam, LPARAM lparam,
                          const AccessibleDescription& description) {
    // The object's number is 32 bits wide and negative, but in a 64-bit LPARAM it may arrive
    // without its sign: 0xFFFFFFFC there is 4294967292. Cut down to a DWORD and read as a LONG it
    // is -4, which is OBJID_CLIENT.
    if (static_cast<LONG>(static_cast<DWORD>(lparam)) != OBJID_CLIENT) return 0;
    const AccessibilityLibrary& oleacc = AccessibilityLibrary::get();
    if (!oleacc.complete()) return 0;
    IAccessible* standard = nullptr;
    if (FAILED(oleacc.create_standard(control, OBJID_CLIENT, __uuidof(IAccessible),
                                      reinterpret_cast<void**>(&standard))))
        return 0;
    auto* accessible = new Accessible(control, standard, description);
    const LRESULT result = oleacc.result_from_object(__uuidof(IAccessible), wparam,
                                                     static_cast<IAccessible*>(accessible));
    // LresultFromObject holds a reference of its own for the client, so the creator's is dropped
    // here. If it failed, this is the last one and deletes the object, along with the system's
    // object inside it.
    accessible->Release();
    return result;
}

namespace {

constexpr UINT_PTR kSubclassId = 0x7A;
// Posted by announce_later; the subclass takes it before the control's class.
constexpr UINT kAnnounceMessage = WM_APP + 0x7A;

// A described control's description, and whether clients know it to be live.
struct Described {
    AccessibleDescription description;
    // Set once the annotation has succeeded, so a failed try is made again at the next request and
    // only an annotation that exists is cleared.
    bool annotated = false;
};

// Not in MinGW-w64's headers: UI Automation's LiveSetting property, which clients of the
// accessible object read through Dynamic Annotation, and its value Polite.
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr long kPolite = 1;
// EVENT_OBJECT_LIVEREGIONCHANGED, which the headers show only to programs for Windows 8 and
// later; older systems pass the event over.
constexpr DWORD kLiveRegionChanged = 0x8019;
constexpr CLSID kAccPropServices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kIAccPropServices = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};

// The accessibility library's annotation service, from the system folder (its class is
// registered with its full path there); null where it is missing. COM runs by now
// (AccessibilityLibrary). The caller releases it.
IAccPropServices* annotation_service() {
    using CreateInstance = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
    // Looked up on the first call and kept. The test below comes before the call, since the
    // function may not have been found.
    static const auto create_instance =
        function_of<CreateInstance>(system_library(L"ole32.dll"), "CoCreateInstance");
    IAccPropServices* service = nullptr;
    if (create_instance == nullptr ||
        FAILED(create_instance(kAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIAccPropServices,
                               reinterpret_cast<void**>(&service))))
        return nullptr;
    return service;
}

// Marks the control's client object a polite live region. Done when a client first asks for
// the object, not at start, as the rest of the accessibility machinery is.
bool annotate_live(HWND control) {
    IAccPropServices* service = annotation_service();
    if (service == nullptr) return false;
    VARIANT polite{};
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    const HRESULT result = service->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT),
                                                CHILDID_SELF, kLiveSettingProperty, polite);
    // The annotation stays with the window after this reference to the service is gone;
    // clear_annotation takes it off through a new one.
    service->Release();
    return SUCCEEDED(result);
}

// The window, object and child must be the same as in annotate_live, as the annotation is stored
// under them.
void clear_annotation(HWND control) {
    IAccPropServices* service = annotation_service();
    if (service == nullptr) return;
    MSAAPROPID property = kLiveSettingProperty;
    service->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &property, 1);
    service->Release();
}

// Stands in front of the control's own procedure. It answers requests for the accessible object,
// turns posted announcements into one event and cleans up when the window goes; the rest is passed
// on. The data is the Described that describe allocated, owned by this subclass from then on.
LRESULT CALLBACK describing_procedure(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR id, DWORD_PTR data) {
    auto* described = reinterpret_cast<Described*>(data);
    switch (message) {
        case WM_GETOBJECT:
            // Done before the object is handed out, so that a client finds the live setting at its
            // first look. The library is asked for last: requests for other objects of the window,
            // or for a control that is not live, do not load it here.
            if (described->description.live && !described->annotated &&
                static_cast<LONG>(static_cast<DWORD>(lparam)) == OBJID_CLIENT &&
                AccessibilityLibrary::get().complete())
                described->annotated = annotate_live(control);
            if (const LRESULT object =
                    answer_get_object(control, wparam, lparam, described->description))
                return object;
            break;
        case kAnnounceMessage: {
            if (!described->description.live) return 0;
            // One event for all the changes of a turn: the latest text is the news.
            MSG later{};
            // Takes the announcements still waiting for this control out of the queue. Three
            // changes in a turn post three messages; handling the first removes the other two, and
            // a single event goes out.
            while (PeekMessageW(&later, control, kAnnounceMessage, kAnnounceMessage, PM_REMOVE)) {
            }
            // IsWindowVisible looks at the parents too, so a control in a hidden window stays
            // silent. So does one whose top-level window is disabled, as it is behind a modal box.
            const HWND window = GetAncestor(control, GA_ROOT);
            if (IsWindowVisible(control) && IsWindowEnabled(window))
                NotifyWinEvent(kLiveRegionChanged, control, OBJID_CLIENT, CHILDID_SELF);
            return 0;
        }
        // The last message a window gets, so the data can go now. The annotation is cleared while
        // the handle is still valid, and the subclass is removed before its data is deleted. The
        // message then goes on to the control, without touching the data again.
        case WM_NCDESTROY:
            if (described->annotated) clear_annotation(control);
            RemoveWindowSubclass(control, describing_procedure, id);
            delete described;
            break;
        default:
            break;
    }
    return DefSubclassProc(control, message, wparam, lparam);
}

}  // namespace

// Takes the description over and hands it to the subclass, which deletes it with the window. If
// the subclass cannot be set, it is deleted here and the control keeps the system's own accessible
// object. To be called on the thread that owns the window, as SetWindowSubclass does not work
// across threads.
void describe(HWND control, AccessibleDescription description) {
    auto* owned = new Described{.description = std::move(description)};
    if (!SetWindowSubclass(control, describing_procedure, kSubclassId,
                           reinterpret_cast<DWORD_PTR>(owned)))
        delete owned;
}

// The subclass of a live control takes the message; any other control's class passes over
// a message of the application's range.
void announce_later(HWND control) { PostMessageW(control, kAnnounceMessage, 0, 0); }

}  // namespace toolkit::win32
