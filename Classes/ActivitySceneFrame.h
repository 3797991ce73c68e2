#pragma once
#include "ScreenMechanics.h"
#include "SoundAction.h"

#include "engine/core/Math.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class ParticleSystemQuad;
class Sprite;
} // namespace engine

class HintAnimation;

// One thing a stuck child can do next: the node to touch (or to bring something to) and, if the
// step has one, the spoken reminder that fits it (null: the frame's general one).
struct IdleStep {
    const engine::Node* target;
    const char* voice = nullptr;
};

// Which name the scene's music starter has (same behaviour under both names).
enum class MusicStarter { Entry_Sound, Leval_Sound };
// Where the music starter and the start voice are scheduled during set-up.
enum class StartSoundsAt { BeforeBackground, AfterBackground, BeforeKeyListener };
// How the start voice is played.
enum class StartVoiceBy { DirectPlay, PlayVocal };
// The sparkle of completeParticle.
enum class StepSparkle { None, SoundAction, PlayVocal };
// When the hint overlay is created.
enum class HintOverlayAt { None, AfterLayerInit, AfterAnalytics };

// One activity scene's values for the shared frame.
struct ActivitySceneValues {
    const char* className;
    const char* analyticsName;
    const char* startLogLine; // null: none
    bool setsVolumes;
    const char* backgroundFile; // null: no background
    bool scalesBackground;      // (POSX, POSY) when the background is placed
    MusicStarter musicStarter;
    StartSoundsAt startSoundsAt;
    const char* startVoice;
    StartVoiceBy startVoiceBy;
    float praiseGuard;    // seconds
    float rejectionGuard; // seconds; negative: the scene has no rejection voice
    bool hasPlayVocal;
    StepSparkle stepSparkle;
    const char* redirectTarget; // class of the next scene; null: no completednredirect
    float backButtonX;          // design x; the offset I5_Width is added with backButtonOffsetSign
    int backButtonOffsetSign;
    float backButtonY;
    int backButtonZ;
    float backButtonWait; // seconds between the tap and the scene change
    float backButtonFade; // transition seconds
    bool backTapGoesOn;   // the touch-began handler goes on with its checks after a back tap
    bool hasToolParticle;
    float toolParticleScale; // times the mean design scale; 0: left unscaled
    int toolParticleZ;
    HintOverlayAt hintOverlay;
    bool hidesMoreButton;
    bool switchesInputOn; // event dispatching switched on at the end of set-up
    bool hasTouchSwitch;  // Touch_Enable / Touch_Disable
    // The back key first swaps this clock sprite's actions for a 10 s idle and disables itself;
    // null: no extra steps.
    const char* backKeyClock;
};

// The six activity scenes, one row each.
// clang-format off
inline constexpr ActivitySceneValues kActivityScenes[] = {
    {.className = "Bath_View", .analyticsName = "Vellomar : Bath_View", .startLogLine = "BATH VIEW",
     .setsVolumes = true, .backgroundFile = "backgraund.png", .scalesBackground = false,
     .musicStarter = MusicStarter::Leval_Sound, .startSoundsAt = StartSoundsAt::BeforeBackground,
     .startVoice = "bathroom is so messy let's clean it.mp3", .startVoiceBy = StartVoiceBy::DirectPlay,
     .praiseGuard = 0.4f, .rejectionGuard = 0.5f, .hasPlayVocal = false, .stepSparkle = StepSparkle::None,
     .redirectTarget = nullptr,
     .backButtonX = 53, .backButtonOffsetSign = -1, .backButtonY = 710, .backButtonZ = 0,
     .backButtonWait = 0.6f, .backButtonFade = 0.5f, .backTapGoesOn = true,
     .hasToolParticle = true, .toolParticleScale = 0.0f, .toolParticleZ = 100,
     .hintOverlay = HintOverlayAt::None, .hidesMoreButton = false, .switchesInputOn = true,
     .hasTouchSwitch = false, .backKeyClock = nullptr},
    {.className = "KitchenCleanUp", .analyticsName = "Vellomar : KitchenCleanUp", .startLogLine = "KITCHEN VIEW",
     .setsVolumes = true, .backgroundFile = "backgraund_kitchen1.png", .scalesBackground = true,
     .musicStarter = MusicStarter::Entry_Sound, .startSoundsAt = StartSoundsAt::BeforeBackground,
     .startVoice = "kitchen should be clean let's put all the things proper.mp3",
     .startVoiceBy = StartVoiceBy::PlayVocal,
     .praiseGuard = 1.0f, .rejectionGuard = 1.0f, .hasPlayVocal = true, .stepSparkle = StepSparkle::SoundAction,
     .redirectTarget = "LevelScreen",
     // x 972, one left of 973, keeps all of the button inside the window.
     .backButtonX = 972, .backButtonOffsetSign = +1, .backButtonY = 710, .backButtonZ = 0,
     .backButtonWait = 0.5f, .backButtonFade = 1.0f, .backTapGoesOn = false,
     .hasToolParticle = true, .toolParticleScale = 0.5f, .toolParticleZ = 1000,
     .hintOverlay = HintOverlayAt::None, .hidesMoreButton = true, .switchesInputOn = false,
     .hasTouchSwitch = true, .backKeyClock = nullptr},
    {.className = "LaundryCleanUp", .analyticsName = "Vellomar : LaundryCleanUp", .startLogLine = nullptr,
     .setsVolumes = true, .backgroundFile = "backgraund_laundry.png", .scalesBackground = true,
     .musicStarter = MusicStarter::Entry_Sound, .startSoundsAt = StartSoundsAt::BeforeKeyListener,
     .startVoice = "Oh! These clothes are very dirty,help her to wash the clothes.mp3",
     .startVoiceBy = StartVoiceBy::PlayVocal,
     .praiseGuard = 2.0f, .rejectionGuard = 2.0f, .hasPlayVocal = true, .stepSparkle = StepSparkle::PlayVocal,
     .redirectTarget = "ClothDryingView",
     .backButtonX = 53, .backButtonOffsetSign = -1, .backButtonY = 710, .backButtonZ = 1,
     .backButtonWait = 0.5f, .backButtonFade = 1.0f, .backTapGoesOn = false,
     .hasToolParticle = true, .toolParticleScale = 0.5f, .toolParticleZ = 1000,
     .hintOverlay = HintOverlayAt::AfterLayerInit, .hidesMoreButton = true, .switchesInputOn = false,
     .hasTouchSwitch = true, .backKeyClock = nullptr},
    {.className = "ClothDryingView", .analyticsName = "Vellomar : ClothDryingView", .startLogLine = nullptr,
     .setsVolumes = true, .backgroundFile = nullptr, .scalesBackground = true,
     .musicStarter = MusicStarter::Entry_Sound, .startSoundsAt = StartSoundsAt::BeforeKeyListener,
     .startVoice = "Hang these cloths on the thread.mp3", .startVoiceBy = StartVoiceBy::DirectPlay,
     .praiseGuard = 1.0f, .rejectionGuard = -1.0f, .hasPlayVocal = false, .stepSparkle = StepSparkle::None,
     .redirectTarget = "IroningView",
     .backButtonX = 53, .backButtonOffsetSign = -1, .backButtonY = 710, .backButtonZ = 2,
     .backButtonWait = 0.5f, .backButtonFade = 1.0f, .backTapGoesOn = false,
     .hasToolParticle = false, .toolParticleScale = 0.0f, .toolParticleZ = 0,
     .hintOverlay = HintOverlayAt::AfterAnalytics, .hidesMoreButton = true, .switchesInputOn = false,
     .hasTouchSwitch = false, .backKeyClock = "DV_clock.png"},
    {.className = "IroningView", .analyticsName = "Vellomar : IroningView", .startLogLine = nullptr,
     .setsVolumes = true, .backgroundFile = "Iron_view_bg.png", .scalesBackground = true,
     .musicStarter = MusicStarter::Entry_Sound, .startSoundsAt = StartSoundsAt::BeforeKeyListener,
     .startVoice = "Its time to iron the cloths.mp3", .startVoiceBy = StartVoiceBy::DirectPlay,
     .praiseGuard = 1.0f, .rejectionGuard = -1.0f, .hasPlayVocal = true, .stepSparkle = StepSparkle::None,
     .redirectTarget = "LevelScreen",
     // z 1, not 0: the photo frame, made later at z 0, would otherwise hide most of the button.
     .backButtonX = 53, .backButtonOffsetSign = -1, .backButtonY = 710, .backButtonZ = 1,
     .backButtonWait = 0.5f, .backButtonFade = 1.0f, .backTapGoesOn = false,
     .hasToolParticle = true, .toolParticleScale = 0.5f, .toolParticleZ = 1000,
     .hintOverlay = HintOverlayAt::AfterLayerInit, .hidesMoreButton = true, .switchesInputOn = false,
     .hasTouchSwitch = true, .backKeyClock = nullptr},
    {.className = "RoomCleanUp", .analyticsName = "Vellomar : RoomCleanUp", .startLogLine = nullptr,
     .setsVolumes = false, .backgroundFile = "room_bg.png", .scalesBackground = true,
     .musicStarter = MusicStarter::Leval_Sound, .startSoundsAt = StartSoundsAt::AfterBackground,
     .startVoice = "Oh!! It's always difficult to stay in a dirty room. So, let start the cleaning.mp3",
     .startVoiceBy = StartVoiceBy::DirectPlay,
     .praiseGuard = 0.5f, .rejectionGuard = 0.5f, .hasPlayVocal = false, .stepSparkle = StepSparkle::None,
     .redirectTarget = nullptr,
     .backButtonX = 53, .backButtonOffsetSign = -1, .backButtonY = 710, .backButtonZ = 0,
     .backButtonWait = 0.5f, .backButtonFade = 1.0f, .backTapGoesOn = false,
     .hasToolParticle = true, .toolParticleScale = 0.5f, .toolParticleZ = 1000,
     .hintOverlay = HintOverlayAt::None, .hidesMoreButton = false, .switchesInputOn = false,
     .hasTouchSwitch = false, .backKeyClock = nullptr},
};
// clang-format on

// The row of an activity class ("RoomCleanUp", ...); null for a name that is not an activity.
const ActivitySceneValues* activitySceneValues(const std::string& className);

// What every activity scene shares: set-up, music and start voice, the back button and back key,
// praise and rejection voices with their guard, the step celebration and the way out. Each scene
// passes its row and adds its own layout (createLayout) and touch rules.
class ActivitySceneFrame : public engine::Layer {
public:
    // The set-up steps; the scene's own objects come from createLayout.
    bool init() override;
    const ActivitySceneValues& sceneValues() const { return values_; }

    // Starts "level screen.mp3", looping (the name depends on the scene; both do the same).
    void Entry_Sound();
    void Leval_Sound();
    void Start_Vocal();
    // After `delay` s plays `file` through the voice slot (see playInSlot).
    void playVocal(const std::string& file, float delay);
    // A spoken clip stops the last voice and takes its place (and lowers the music while it speaks);
    // a sound is played beside the voice, which goes on.
    void playInSlot(const std::string& file);
    // A random praise (one time in two), guarded for the scene's praise guard time.
    void Appriciation();
    // A random rejection, guarded like the praise; does nothing in scenes without one.
    void wrongAppriciation();
    void resetIsPlaying();
    // Input on or off for the whole application (the back key included).
    void Touch_Enable();
    void Touch_Disable();
    void EnableKeyBack();
    void DisableKeyBack();
    // Sparkle, praise and a burst of toolParticle where the caller has put it.
    void completeParticle();
    // Stops everything and replaces the scene with the row's next scene (noting a finished level when
    // this scene ends one).
    void completednredirect();
    // Notes the level this scene ends as finished, for the level screen's marks (once; later calls and
    // scenes that end no level change nothing).
    void rememberActivityFinished();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override = 0;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override = 0;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override = 0;
    // The back key (code 6) returns to the level screen; other keys are ignored.
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    engine::Sprite* getBackground() const { return background; }
    engine::Sprite* getBackButton() const { return backButton; }
    engine::EventListenerKeyboard* getKeyListener() const { return keyListener; }
    engine::ParticleSystemQuad* getToolParticle() const { return toolParticle; }
    HintAnimation* getHintOverlay() const { return hintOverlay; }
    bool getIsPlaying() const { return isPlaying; }
    // The idle help's arrow (parked while hidden) and its timing.
    engine::Sprite* getIdleArrow() const { return idleArrow; }
    bool isIdleHintShown() const { return idleHintShown; }
    static constexpr double kIdleHintAfter = 8.0;     // seconds without a change
    static constexpr double kIdleVoiceEvery = 30.0;   // at most one reminder in this time
    static constexpr double kIdleAfterAnyTouch = 2.0; // a touch that changed nothing delays it this long
    static constexpr const char* kIdleReminder = "Look here.mp3";
    unsigned int getVoiceSoundId() const { return voiceSoundId; }

    // The 7 praise clips and the 5 rejection clips, in the order the random draw picks them.
    static const char* const kPraiseClips[7];
    static const char* const kRejectionClips[5];

protected:
    explicit ActivitySceneFrame(const ActivitySceneValues& values) : values_(values) {}

    // The scene's own objects; must create backButton and (when the row has one) toolParticle.
    virtual void createLayout() = 0;
    // The steps that advance the scene in its present state, the first one the one to point at; none
    // while the scene is busy or holds a thing. A scene without idle help lists nothing.
    virtual void idleSteps(std::vector<IdleStep>& out) const { (void)out; }

    // The touch's point in this layer's own coordinates (through the layer's 0.8 squeeze).
    engine::Vec2 touchToLayer(const engine::Touch* touch) const;

    // What a touch-began did with the back button.
    enum class BackTap { Missed, Busy, Leaving };
    // The back button's test and, when hit and idle, the way out.
    BackTap backButtonTouched(const engine::Vec2& point);
    // Whether the touch-began handler must now return false (touch unclaimed): always on a busy
    // button; after the tap that starts the way out unless the row goes on with its checks.
    bool backTapUnclaimed(BackTap tap) const {
        return tap == BackTap::Busy || (tap == BackTap::Leaving && !values_.backTapGoesOn);
    }

    // The back button from the row, added to the layer. A missing picture leaves a touchable square
    // of kBackButtonSide points (the picture's size) in its place.
    engine::Sprite* createBackButton();
    static constexpr float kBackButtonSide = 96;
    // toolParticle from the row, parked and stopped; null when the file cannot be loaded.
    engine::ParticleSystemQuad* createToolParticle();

    engine::Sprite* background = nullptr;
    engine::Sprite* backButton = nullptr;
    engine::EventListenerKeyboard* keyListener = nullptr;
    bool isPlaying = false;
    unsigned int voiceSoundId = 0;
    engine::ParticleSystemQuad* toolParticle = nullptr;
    HintAnimation* hintOverlay = nullptr;

private:
    engine::Sprite* idleArrow = nullptr;
    bool idleHintShown = false;
    double idleSince = 0;      // the last change of the steps
    double lastTouchAt = -1e9; // the last touch of any kind
    double lastReminderAt = -1e9;
    std::vector<std::pair<const engine::Node*, long long>> idleSignature_;
    void createHintOverlay();
    void scheduleStartSounds();
    void createBackgroundSprite();
    void playGuardedVoice(float guard, const char* const* clips, size_t count);
    void stopClockForBackKey();
    void scheduleDuckEnd(unsigned voiceId);
    void startIdleHelp();
    void updateIdleHelp();
    void showIdleHint(const IdleStep& step);
    void hideIdleHint();

    const ActivitySceneValues values_;
};
