#include "platform/win32/DialogScroller.h"

#include <algorithm>

#include "platform/DialogMetrics.h"

namespace quarnet {
namespace {

constexpr int kLine = 16;  // pixels per line of a scroll bar's arrow or the wheel

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

PixelSize ClientSize(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return {Width(client), Height(client)};
}

SCROLLINFO Info(HWND hwnd, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(hwnd, bar, &info);
    return info;
}

// The whole dialog as the range and the client area as the page, so that the
// bar shows the part in view.
void SetRange(HWND hwnd, int bar, int full, int page) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = full - 1;
    info.nPage = static_cast<UINT>(page);
    SetScrollInfo(hwnd, bar, &info, TRUE);
}

// ScrollWindowEx moves no child of a window that is not shown yet (Wine), and
// the dialog scrolls to the focused control before it is shown.
void MoveChildren(HWND hwnd, int dx, int dy) {
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT place;
        GetWindowRect(child, &place);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&place), 2);
        SetWindowPos(child, nullptr, place.left + dx, place.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

RECT WorkAreaOf(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

void DialogScroller::Fit(HWND dialog, const RECT& workArea) {
    dialog_ = dialog;
    RECT frame;
    GetWindowRect(dialog_, &frame);
    const PixelSize full = ClientSize(dialog_);
    const int edgeX = Width(frame) - full.width;
    const int edgeY = Height(frame) - full.height;
    const PixelSize room{Width(workArea) - edgeX, Height(workArea) - edgeY};
    const FittedDialog fit = FitDialog(full, room, GetSystemMetrics(SM_CXVSCROLL));
    across_ = fit.across;
    down_ = fit.down;
    const int width = fit.client.width + edgeX;
    const int height = fit.client.height + edgeY;
    const int x = std::clamp<int>(frame.left, workArea.left, workArea.right - width);
    const int y = std::clamp<int>(frame.top, workArea.top, workArea.bottom - height);
    SetWindowPos(dialog_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Each bar takes room from the client area, so the pages come last.
    if (across_) SetRange(dialog_, SB_HORZ, full.width, fit.client.width);
    if (down_) SetRange(dialog_, SB_VERT, full.height, fit.client.height);
    const PixelSize page = ClientSize(dialog_);
    if (across_) SetRange(dialog_, SB_HORZ, full.width, page.width);
    if (down_) SetRange(dialog_, SB_VERT, full.height, page.height);
}

int DialogScroller::Position(int bar) const {
    return Info(dialog_, bar).nPos;
}

void DialogScroller::ScrollTo(int bar, int position) {
    const SCROLLINFO info = Info(dialog_, bar);
    const int last = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
    position = std::clamp(position, 0, last);
    const int moved = info.nPos - position;
    if (moved == 0) return;
    SetScrollPos(dialog_, bar, position, TRUE);
    MoveChildren(dialog_, bar == SB_HORZ ? moved : 0, bar == SB_VERT ? moved : 0);
}

void DialogScroller::Step(int bar, int request) {
    const SCROLLINFO info = Info(dialog_, bar);
    const int page = static_cast<int>(info.nPage);
    switch (request) {
        case SB_LINEUP:
            return ScrollTo(bar, info.nPos - kLine);
        case SB_LINEDOWN:
            return ScrollTo(bar, info.nPos + kLine);
        case SB_PAGEUP:
            return ScrollTo(bar, info.nPos - page);
        case SB_PAGEDOWN:
            return ScrollTo(bar, info.nPos + page);
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            return ScrollTo(bar, info.nTrackPos);
        case SB_TOP:
            return ScrollTo(bar, 0);
        case SB_BOTTOM:
            return ScrollTo(bar, info.nMax);
        default:
            return;
    }
}

bool DialogScroller::OnMessage(UINT message, WPARAM wParam) {
    if (!Scrolls()) return false;
    switch (message) {
        case WM_HSCROLL:
            Step(SB_HORZ, LOWORD(wParam));
            return true;
        case WM_VSCROLL:
            Step(SB_VERT, LOWORD(wParam));
            return true;
        case WM_MOUSEWHEEL: {
            const int bar = down_ ? SB_VERT : SB_HORZ;
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            ScrollTo(bar, Position(bar) - notches * 3 * kLine);
            return true;
        }
        default:
            return false;
    }
}

void DialogScroller::Show(HWND control) {
    if (!Scrolls() || control == nullptr || !IsChild(dialog_, control)) return;
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&place), 2);
    ShowPlace(place);
}

void DialogScroller::ShowPlace(const RECT& place) {
    if (!Scrolls()) return;
    RECT client;
    GetClientRect(dialog_, &client);
    const auto into = [](int low, int high, int page) { return ScrollToShow(0, page, low, high); };
    const int dx = into(place.left, place.right, Width(client));
    const int dy = into(place.top, place.bottom, Height(client));
    if (across_ && dx != 0) ScrollTo(SB_HORZ, Position(SB_HORZ) + dx);
    if (down_ && dy != 0) ScrollTo(SB_VERT, Position(SB_VERT) + dy);
}

}  // namespace quarnet
