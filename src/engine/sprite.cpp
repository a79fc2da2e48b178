/*
 * Keeps a tree of sprites in which each parent owns its children in creation order and lists them
 * again, as bare pointers, sorted by Z. Moving walks the first list and drawing the second, so
 * both must change together. Kill only queues a sprite and SweepDead frees it later through its
 * parent, so a sprite can be killed while a pass is walking the lists.
 */
#include <cstddef>

#include "engine/sprite.h"

#include <algorithm>

#include "engine/extended_float.h"
#include "engine/picture.h"
#include "engine/rounding.h"

namespace stickpuff::engine {

TSprite::TSprite(TSprite* parent) : parent_(parent) {
  if (parent_ != nullptr) {
    // The root's own engine_ stays null, so its direct children find the engine by the cast and
    // deeper sprites copy it from their parent.
    engine_ =
        parent_->engine_ != nullptr ? parent_->engine_ : dynamic_cast<TSpriteEngine*>(parent_);
  }
}

TSprite::~TSprite() {
  FreeChildren();
}

void TSprite::FreeChildren() {
  // Newest first, so that no child outlives its parent.
  while (!children_.empty()) {
    TSprite* child = children_.back().get();
    if (engine_ != nullptr && child->killed_) engine_->Unqueue(child);
    draw_list_.erase(std::remove(draw_list_.begin(), draw_list_.end(), child), draw_list_.end());
    children_.pop_back();
  }
}

void TSprite::Adopt(std::unique_ptr<TSprite> child) {
  InsertIntoDrawList(child.get());
  children_.push_back(std::move(child));
}

void TSprite::InsertIntoDrawList(TSprite* child) {
  // Stops at the first sibling whose Z is not less: among Z values 0, 0, 5 a new 0 goes to index 0
  // and a new 5 to index 2.
  const auto at = std::lower_bound(draw_list_.begin(), draw_list_.end(), child->z_,
                                   [](const TSprite* s, int32_t z) { return s->z_ < z; });
  draw_list_.insert(at, child);
}

void TSprite::RemoveFromDrawList(TSprite* child) {
  draw_list_.erase(std::find(draw_list_.begin(), draw_list_.end(), child));
}

std::unique_ptr<TSprite> TSprite::Release(TSprite* child) {
  RemoveFromDrawList(child);
  const auto at = std::find_if(children_.begin(), children_.end(),
                               [child](const auto& owned) { return owned.get() == child; });
  std::unique_ptr<TSprite> owned = std::move(*at);
  children_.erase(at);
  return owned;
}

void TSprite::SetZ(int32_t z) {
  if (z_ == z) return;
  if (parent_ == nullptr) {
    z_ = z;
    return;
  }
  parent_->RemoveFromDrawList(this);
  z_ = z;
  parent_->InsertIntoDrawList(this);
}

void TSprite::Kill() {
  if (engine_ == nullptr || killed_) return;
  killed_ = true;
  engine_->kill_queue_.push_back(this);
}

void TSprite::Move(int32_t count) {
  if (!Moved) return;
  MoveStep(count);
  const size_t n = children_.size();
  // The count is read after MoveStep, so children made by that step move in this pass, while those
  // added during the loop wait. Indexing stays valid when such an addition reallocates the list.
  for (size_t i = 0; i < n; ++i) children_[i]->Move(count);
}

bool TSprite::BoxOverlaps(int64_t clip_right, int64_t clip_bottom) const {
  const int64_t left = Trunc(X);
  const int64_t top = Trunc(Y);
  const int64_t right = left + Width;
  const int64_t bottom = top + Height;
  return 0 < right && clip_right > left && 0 < bottom && clip_bottom > top;
}

void TSprite::DrawChildren(int64_t clip_right, int64_t clip_bottom) {
  VisitDrawn(clip_right, clip_bottom, [](TSprite& sprite) { sprite.DrawStep(); });
}

void TImageSprite::MoveStep(int32_t MoveCount) {
  FramePos = (Extended::FromDouble(FramePos) +
              Extended::FromInt(MoveCount) * Extended::FromDouble(FrameSpeed))
                 .ToDouble();
  if (Looping) {
    if (FrameCount > 0) {
      const Extended count = Extended::FromInt(FrameCount);
      const int64_t laps = (Extended::FromDouble(FramePos) / count).Trunc();
      FramePos = (Extended::FromDouble(FramePos) - Extended::FromInt(laps) * count).ToDouble();
      // Stepping back leaves a negative remainder: with 4 frames, 0.5 - 1 gives -0.5, no whole
      // laps, and then 3.5.
      if (FramePos < 0) FramePos = AddExtended(FramePos, FrameCount);
    } else {
      FramePos = 0.0;
    }
  } else {
    if (FramePos >= FrameCount) {
      FramePos = static_cast<double>(FrameCount) - 1.0;
      FrameSpeed = 0.0;
    }
    // Tested second on purpose: with FrameCount 0 the branch above leaves -1, which is brought
    // back to 0 here.
    if (FramePos < 0) {
      FramePos = 0.0;
      FrameSpeed = 0.0;
    }
  }
}

TImageSprite::TPlacement TImageSprite::Placement() const {
  if (Image == nullptr) return {};
  const int64_t pattern = Trunc(FramePos) + FirstFrame;
  // div truncates toward zero, as C++ integer division does.
  const int64_t x = Trunc(X) + (int64_t{Width} - Image->Width()) / 2;
  const int64_t y = Trunc(Y) + (int64_t{Height} - Image->Height()) / 2;
  // A clamped coordinate still lies far off the surface, but a clamped number would pick another
  // pattern, so nothing is drawn instead.
  if (pattern < INT32_MIN || pattern > INT32_MAX) return {};
  return {Image, static_cast<int32_t>(pattern), ClampToInt32(x), ClampToInt32(y)};
}

void TImageSprite::DrawStep() {
  if (Engine() == nullptr || Engine()->Surface() == nullptr) return;
  const TPlacement placed = Placement();
  if (placed.Image != nullptr) {
    placed.Image->Draw(*Engine()->Surface(), placed.X, placed.Y, placed.Pattern);
  }
}

TSpriteEngine::~TSpriteEngine() {
  // Must happen here and not in the base destructor: freeing marked descendants calls Unqueue,
  // which needs kill_queue_ still alive.
  FreeChildren();
}

void TSpriteEngine::SetSurface(TSurface* surface) {
  surface_ = surface;
  rect_width_ = surface != nullptr ? surface->Width() : 0;
  rect_height_ = surface != nullptr ? surface->Height() : 0;
}

void TSpriteEngine::Unqueue(TSprite* sprite) {
  kill_queue_.erase(std::remove(kill_queue_.begin(), kill_queue_.end(), sprite), kill_queue_.end());
}

void TSpriteEngine::SweepDead() {
  while (!kill_queue_.empty()) {
    // Taken afresh from the queue each turn because freeing a sprite can shorten it: if a child
    // and then its parent were killed, the parent goes first and its FreeChildren unqueues the
    // child.
    TSprite* sprite = kill_queue_.back();
    kill_queue_.pop_back();
    // Releasing hands ownership back; the sprite and its children are freed here.
    std::unique_ptr<TSprite> owned = sprite->parent_->Release(sprite);
  }
}

void TSpriteEngine::DrawAll() {
  if (surface_ == nullptr) return;
  DrawChildren(rect_width_, rect_height_);
}

}  // namespace stickpuff::engine
