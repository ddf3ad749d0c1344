/*
 * Paints a bevel on WM_DRAWITEM: the whole rectangle is filled first, because the edge drawn over
 * it covers just the border.
 */
#include "platform/win32/BevelWindow.h"

#include "platform/Controls.h"
#include "platform/win32/FormWindow.h"

namespace platform::win32 {

BevelWindow::BevelWindow(FormWindow& form, TBevel& bevel) : ControlWindow(form, bevel), bevel_(bevel)
{
    Create(WC_STATICA, SS_OWNERDRAW);
}

void BevelWindow::Draw(const DRAWITEMSTRUCT& item) const
{
    RECT r = item.rcItem;
    ::FillRect(item.hDC, &r, Form().Background().Get());
    const bool raised = bevel_.Style() == TBevelStyle::bsRaised;
    // A box has one thin inner edge; other shapes pair a raised with a sunken edge, which reads as
    // a ridge or a groove.
    const UINT edge = bevel_.Shape() == TBevelShape::bsBox ? (raised ? BDR_RAISEDINNER : BDR_SUNKENINNER)
                                                           : (raised ? EDGE_BUMP : EDGE_ETCHED);
    ::DrawEdge(item.hDC, &r, edge, BF_RECT);
}

} // namespace platform::win32
