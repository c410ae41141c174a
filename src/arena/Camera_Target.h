#pragma once
// What the follow camera reads from the leader it trails: the crowd size that widens its view.
// The leader lives in a library above this one, so it offers its size through this small face.

class Camera_Target {
  public:
    virtual ~Camera_Target() = default;
    /// The leader's followers counted this frame.
    [[nodiscard]] virtual int Followed_Crowd_Size() const = 0;
};
