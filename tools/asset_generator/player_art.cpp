#include <algorithm>
#include <cmath>
#include <numbers>

#include "artwork.h"

// The player: a stick figure with a round white head, black limbs and orange
// hands. Every pose is drawn facing right; the left-facing patterns are mirror
// copies. The far arm and leg are a dark grey, so a walking figure reads as
// two legs passing each other rather than one stick wobbling.

namespace stickpuff::tools {
namespace {

constexpr int kCellW = 32;
constexpr int kCellH = 48;
constexpr double kPi = std::numbers::pi;

constexpr TRGB kInk{0, 0, 0};
constexpr TRGB kFarInk{74, 74, 80};
constexpr TRGB kHead{255, 255, 255};
constexpr TRGB kHand{255, 140, 20};
constexpr TRGB kFarHand{214, 104, 10};
constexpr TRGB kFartLine{96, 84, 30};

constexpr double kThigh = 9.0;
constexpr double kShin = 9.0;
constexpr double kTorso = 13.0;
constexpr double kUpperArm = 6.5;
constexpr double kForearm = 6.0;
constexpr double kHeadRadius = 6.0;
constexpr double kLimbWidth = 2.0;
constexpr double kGround = 46.9;  // the feet's lowest point: the cell's bottom row

struct TPoint {
  double X = 0;
  double Y = 0;
};

TPoint Along(TPoint from, double angle, double length) {
  // Angles are measured from straight down, positive towards the front (+x).
  return {from.X + length * std::sin(angle), from.Y + length * std::cos(angle)};
}

struct TLimb {
  TPoint Joint;  // knee or elbow
  TPoint End;    // foot or hand
};

struct TFigure {
  TPoint Hip;
  TPoint Shoulder;
  TPoint Head;
  TLimb NearLeg, FarLeg, NearArm, FarArm;
  bool Squint = false;
};

// A knee for a foot planted at `foot`: the leg bends forward, as knees do.
TLimb LegTo(TPoint hip, TPoint foot) {
  const double dx = foot.X - hip.X, dy = foot.Y - hip.Y;
  const double d = std::hypot(dx, dy);
  const double reach = kThigh + kShin;
  if (d >= reach) return {{hip.X + dx / 2, hip.Y + dy / 2}, foot};
  const double h = std::sqrt(kThigh * kThigh - d * d / 4);
  // Perpendicular to hip->foot, on the forward side.
  double px = -dy / d, py = dx / d;
  if (px < 0) px = -px, py = -py;
  return {{hip.X + dx / 2 + px * h, hip.Y + dy / 2 + py * h}, foot};
}

TLimb LegAt(TPoint hip, double thigh_angle, double knee_bend) {
  const TPoint knee = Along(hip, thigh_angle, kThigh);
  return {knee, Along(knee, thigh_angle - knee_bend, kShin)};
}

TLimb ArmAt(TPoint shoulder, double angle, double elbow_bend) {
  const TPoint elbow = Along(shoulder, angle, kUpperArm);
  return {elbow, Along(elbow, angle + elbow_bend, kForearm)};
}

void PlaceBody(TFigure& f, double lean) {
  f.Shoulder = {f.Hip.X + kTorso * std::sin(lean), f.Hip.Y - kTorso * std::cos(lean)};
  const double neck = kHeadRadius + 1.5;
  f.Head = {f.Shoulder.X + neck * std::sin(lean), f.Shoulder.Y - neck * std::cos(lean)};
}

// Walk pose `step` of four: 0 and 2 are the strides, 1 and 3 the passing poses
// in which the swinging leg is lifted.
TFigure WalkPose(int step) {
  const double phase = step * kPi / 2;
  const double swing = 0.46 * std::cos(phase);
  const double near_bend = 0.14 + 0.85 * std::max(0.0, -std::sin(phase));
  const double far_bend = 0.14 + 0.85 * std::max(0.0, std::sin(phase));

  TFigure f;
  f.Hip = {16, 0};
  f.NearLeg = LegAt(f.Hip, swing, near_bend);
  f.FarLeg = LegAt(f.Hip, -swing, far_bend);
  // Stand on the lower foot: the body bobs as the legs pass.
  const double drop = kGround - std::max(f.NearLeg.End.Y, f.FarLeg.End.Y);
  f.Hip.Y += drop;
  f.NearLeg = LegAt(f.Hip, swing, near_bend);
  f.FarLeg = LegAt(f.Hip, -swing, far_bend);

  PlaceBody(f, 0.06);
  f.NearArm = ArmAt(f.Shoulder, -0.75 * swing, 0.45);
  f.FarArm = ArmAt(f.Shoulder, 0.75 * swing, 0.45);
  return f;
}

// The fart: from the stride of walk pose 0 the figure sinks into a crouch, its
// seat pushed back and its head going forward; `depth` 0 is upright, 1 deepest.
TFigure CrouchPose(double depth) {
  TFigure f;
  f.Hip = {16 - 4.5 * depth, kGround - 17.6 + 5.0 * depth};
  const TPoint near_foot{21.0, kGround}, far_foot{11.5, kGround};
  f.NearLeg = LegTo(f.Hip, near_foot);
  f.FarLeg = LegTo(f.Hip, far_foot);
  PlaceBody(f, 0.06 + 0.56 * depth);
  // Hands go down towards the knees as the figure bends.
  f.NearArm = ArmAt(f.Shoulder, 0.25 + 0.45 * depth, 0.45 - 0.25 * depth);
  f.FarArm = ArmAt(f.Shoulder, 0.45 + 0.3 * depth, 0.35);
  f.Squint = depth > 0.9;
  return f;
}

void DrawLimb(TRaster& r, int ox, int oy, TPoint from, const TLimb& limb, TRGB ink) {
  r.Line(ox + from.X, oy + from.Y, ox + limb.Joint.X, oy + limb.Joint.Y, kLimbWidth, ink);
  r.Line(ox + limb.Joint.X, oy + limb.Joint.Y, ox + limb.End.X, oy + limb.End.Y, kLimbWidth, ink);
}

void DrawFoot(TRaster& r, int ox, int oy, const TLimb& leg, TRGB ink) {
  // A short toe pointing forward shows which way the figure faces.
  r.Line(ox + leg.End.X, oy + leg.End.Y, ox + leg.End.X + 2.5, oy + leg.End.Y, kLimbWidth, ink);
}

void DrawFigure(TRaster& r, int ox, int oy, const TFigure& f) {
  DrawLimb(r, ox, oy, f.Shoulder, f.FarArm, kFarInk);
  r.FillDisc(ox + f.FarArm.End.X, oy + f.FarArm.End.Y, 1.7, kFarHand);
  DrawLimb(r, ox, oy, f.Hip, f.FarLeg, kFarInk);
  DrawFoot(r, ox, oy, f.FarLeg, kFarInk);

  r.Line(ox + f.Hip.X, oy + f.Hip.Y, ox + f.Shoulder.X, oy + f.Shoulder.Y, kLimbWidth, kInk);
  DrawLimb(r, ox, oy, f.Hip, f.NearLeg, kInk);
  DrawFoot(r, ox, oy, f.NearLeg, kInk);

  const double hx = ox + f.Head.X, hy = oy + f.Head.Y;
  r.FillDisc(hx, hy, kHeadRadius + 0.9, kInk);
  r.FillDisc(hx, hy, kHeadRadius - 0.3, kHead);
  // The face looks forward: an eye and a small mouth on the right of the head.
  if (f.Squint) {
    r.Line(hx + 1.5, hy - 1.5, hx + 3.6, hy - 1.5, 1.0, kInk);
  } else {
    r.FillRect(int(std::floor(hx + 2.0)), int(std::floor(hy - 2.5)), 1, 2, kInk);
  }
  r.Line(hx + 1.2, hy + 2.4, hx + 3.4, hy + 2.0, 1.0, kInk);

  DrawLimb(r, ox, oy, f.Shoulder, f.NearArm, kInk);
  r.FillDisc(ox + f.NearArm.End.X, oy + f.NearArm.End.Y, 1.8, kHand);
}

// Motion lines fanning out from the seat, back and down: three short curved
// strokes, the middle one longest.
void DrawFartLines(TRaster& r, int ox, int oy, TPoint seat) {
  for (int i = 0; i < 3; ++i) {
    const double a = kPi * (0.93 + 0.14 * i);  // back (-x) and progressively further down
    const double length = i == 1 ? 8.0 : 6.0;
    TPoint prev{seat.X - 2.5, seat.Y + 1.5};
    for (double s = 0; s <= length; s += 1.0) {
      // Each stroke curls downwards a little as it goes.
      const double bend = 0.025 * s * s;
      const TPoint p{seat.X - 2.5 + std::cos(a) * s, seat.Y + 1.5 + std::sin(a) * -s + bend};
      if (s >= 2) r.Line(ox + prev.X, oy + prev.Y, ox + p.X, oy + p.Y, 1.0, kFartLine);
      prev = p;
    }
  }
}

void PatternCorner(int pattern, int& x, int& y) {
  x = kCellW * (pattern % 10);
  y = kCellH * (pattern / 10);
}

void MirrorPattern(TRaster& sheet, int from, int to) {
  int fx, fy, tx, ty;
  PatternCorner(from, fx, fy);
  PatternCorner(to, tx, ty);
  TRaster copy = sheet;
  sheet.Blit(copy, fx, fy, kCellW, kCellH, tx, ty, /*mirror=*/true);
}

void CopyPattern(TRaster& sheet, int from, int to) {
  int fx, fy, tx, ty;
  PatternCorner(from, fx, fy);
  PatternCorner(to, tx, ty);
  TRaster copy = sheet;
  sheet.Blit(copy, fx, fy, kCellW, kCellH, tx, ty);
}

}  // namespace

TRaster DrawPlayer() {
  TRaster sheet(320, 200, kKeyBlue);
  // Each pose is drawn in a cell of its own, so nothing spills into a neighbour.
  const auto place = [&sheet](int pattern, const TFigure& f, bool fart_lines) {
    TRaster cell(kCellW, kCellH, kKeyBlue);
    DrawFigure(cell, 0, 0, f);
    if (fart_lines) DrawFartLines(cell, 0, 0, f.Hip);
    int x, y;
    PatternCorner(pattern, x, y);
    sheet.Blit(cell, 0, 0, kCellW, kCellH, x, y);
  };
  // 0-3: walking right; 13-16: the same walk facing left.
  for (int step = 0; step < 4; ++step) {
    place(step, WalkPose(step), false);
    MirrorPattern(sheet, step, 13 + step);
  }
  // 20-23: the fart, starting from walk pose 0; 24-27 the mirror image.
  CopyPattern(sheet, 0, 20);
  place(21, CrouchPose(0.5), false);
  place(22, CrouchPose(1.0), false);
  place(23, CrouchPose(1.0), true);
  for (int i = 0; i < 4; ++i) MirrorPattern(sheet, 20 + i, 24 + i);
  return sheet;
}

}  // namespace stickpuff::tools
