// The pictures of the house ads: shapes and text for another Lookabout town, laid out in points
// on the ads' 360 × 640 canvas, whose centre is the screen's. Only each ad's own face takes
// presses; everything drawn on it lets them through to the face.
#pragma once

namespace engine {

class Button;
class GameObject;
class Scene;
class Transform;

namespace HouseAdArt {

GameObject& BuildBanner(Scene& scene, Transform& canvas);
GameObject& BuildBigNative(Scene& scene, Transform& canvas);
// The whole-screen ad; `close` is its close control, hidden until the ad shows it.
GameObject& BuildInterstitial(Scene& scene, Transform& canvas, Button*& close);

}  // namespace HouseAdArt
}  // namespace engine
