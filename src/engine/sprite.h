#pragma once
// Sprites and the sprite engine. The engine owns every sprite: sprites are made
// with CreateSprite and freed only by the engine (SweepDead after Kill, or with
// the engine itself). Game code never deletes a sprite.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/surface.h"

namespace stickpuff::engine {

class TPictureCollectionItem;
class TSpriteEngine;

class TSprite {
 public:
  explicit TSprite(TSprite* parent);
  virtual ~TSprite();
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  double X = 0.0;
  double Y = 0.0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool Moved = true;    // the move switch: off leaves the sprite and its children unmoved
  bool Visible = true;  // the show switch: off leaves them undrawn

  int32_t Z() const { return z_; }
  // Re-sorts the parent's draw list: the sprite goes before every sibling of equal Z.
  // Setting the value it already has does nothing.
  void SetZ(int32_t z);

  // Marks the sprite for freeing by the engine's next SweepDead. A marked sprite
  // is still moved and drawn until then; a second Kill does nothing.
  void Kill();
  bool Killed() const { return killed_; }

  TSprite* Parent() const { return parent_; }
  TSpriteEngine* Engine() const { return engine_; }

  // Children in creation order (the move list) and in draw order.
  const std::vector<std::unique_ptr<TSprite>>& MoveList() const { return children_; }
  const std::vector<TSprite*>& DrawList() const { return draw_list_; }

  // Runs MoveStep(count) and then the children's moves; the number of children
  // is taken first, so a sprite created during the pass waits for the next one.
  void Move(int32_t count);
  // Draws the children whose boxes overlap `clip`, in draw order.
  void DrawChildren(int64_t clip_right, int64_t clip_bottom);

 protected:
  // Hooks the engine calls once a frame.
  virtual void MoveStep(int32_t MoveCount) { (void)MoveCount; }
  virtual void DrawStep() {}
  void FreeChildren();

 private:
  friend class TSpriteEngine;
  template <class T, class... Args>
  friend T& CreateSprite(TSprite& parent, Args&&... args);

  void Adopt(std::unique_ptr<TSprite> child);
  void InsertIntoDrawList(TSprite* child);
  void RemoveFromDrawList(TSprite* child);
  std::unique_ptr<TSprite> Release(TSprite* child);

  TSprite* parent_ = nullptr;
  TSpriteEngine* engine_ = nullptr;
  int32_t z_ = 0;
  bool killed_ = false;
  std::vector<std::unique_ptr<TSprite>> children_;
  std::vector<TSprite*> draw_list_;
};

// Creates a sprite as a child of `parent` (at Z 0) and hands it to the parent.
template <class T, class... Args>
T& CreateSprite(TSprite& parent, Args&&... args) {
  auto sprite = std::make_unique<T>(&parent, std::forward<Args>(args)...);
  T& result = *sprite;
  parent.Adopt(std::move(sprite));
  return result;
}

// A sprite that shows one pattern of a picture entry and animates over patterns.
class TImageSprite : public TSprite {
 public:
  using TSprite::TSprite;

  TPictureCollectionItem* Image = nullptr;
  int32_t FirstFrame = 0;
  int32_t FrameCount = 0;
  double FramePos = 0.0;
  double FrameSpeed = 0.0;
  bool Looping = false;

 protected:
  // Advances the animation: FramePos grows by count × FrameSpeed (formed at
  // extended precision) and wraps or stops at the end.
  void MoveStep(int32_t MoveCount) override;
  // Draws pattern FirstFrame + Trunc(FramePos), centred in the box.
  void DrawStep() override;
};

// The root of all sprites. It draws on the surface it was given when the display
// initialised, within the rectangle taken at that moment.
class TSpriteEngine : public TSprite {
 public:
  TSpriteEngine() : TSprite(nullptr) {}
  ~TSpriteEngine() override;

  // Display notifications.
  void SetSurface(TSurface* surface);
  TSurface* Surface() const { return surface_; }
  int32_t RectWidth() const { return rect_width_; }
  int32_t RectHeight() const { return rect_height_; }

  // Frees every sprite at once, marked or not, as the engine's own end does.
  void Clear() {
    FreeChildren();
    kill_queue_.clear();
  }

  // Frees the sprites marked by Kill, the most recently marked first.
  void SweepDead();
  // Runs every sprite's MoveStep(count) in creation order.
  void MoveAll(int32_t count) { Move(count); }
  // Runs the DrawStep of every sprite whose box overlaps the engine rectangle, in ascending Z.
  void DrawAll();

  const std::vector<TSprite*>& KillQueue() const { return kill_queue_; }

 private:
  friend class TSprite;
  void Unqueue(TSprite* sprite);

  TSurface* surface_ = nullptr;
  int32_t rect_width_ = 0;
  int32_t rect_height_ = 0;
  std::vector<TSprite*> kill_queue_;
};

}  // namespace stickpuff::engine
