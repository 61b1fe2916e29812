/*
 * Views own their subviews and draw them in order. The no-resource root builds its subviews from
 * description texts through the custom-view registry.
 */
#include "platform/rtaslib/RtasViews.h"

#include "platform/rtaslib/RtasGroup.h"

namespace rtas {

CPlugInView::~CPlugInView() = default;

void CPlugInView::DrawContents(Rect* area)
{
  for (const std::unique_ptr<CPlugInView>& view : mSubviews) view->DrawContents(area);
}

void CPlugInView::AddSubview(CPlugInView* view)
{
  if (view) mSubviews.emplace_back(view);
}

CPlugInView* CPlugInView::Subview(int32_t index) const
{
  return index >= 0 && index < SubviewCount() ? mSubviews[index].get() : nullptr;
}

void CNoResourceView::SetSize(int16_t width, int16_t height)
{
  // Rect is top, left, bottom, right, so width 200 and height 100 give {0, 0, 100, 200}.
  SetBounds(Rect{0, 0, height, width});
}

CPlugInView* CNoResourceView::AddView2(const char* description, int16_t left, int16_t top, int16_t right,
                                       int16_t bottom)
{
  if (!description || description[0] != '!') return nullptr;
  std::string text(description + 1);
  // The name runs from after the '!' to the first '[' or the end, e.g. "!Meter[x]" gives "Meter".
  CPlugInView* view = MakeCustomView(text.substr(0, text.find('[')).c_str());
  if (!view) return nullptr;
  view->SetBounds(Rect{top, left, bottom, right});
  AddSubview(view);
  return view;
}

}  // namespace rtas
