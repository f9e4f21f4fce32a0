# The layers as include roots. Each layer's library sees a folder of its own
# under the build tree that links only the source folders of its layer and the
# layers below it, so an upward include is a build error ("No such file"), not
# a review comment:
#
#   platform  <-  toolkit  <-  game (one folder per subsystem)  <-  app
#
# Code includes by the folder's name ("platform/scene/GameObject.h",
# "core/GameManager.h"); a relative include that climbs out of its folder
# would step around the roots, and the layer test refuses it.
set(ROADGUARD_GAME_FOLDERS core player input mobs girl finale ui services components)

# Inside the game, which folder calls which (from>to), as the game's rules
# have them. Pairs listed both ways are the cycles the rules require: the
# level's flow (core) drives the panels, and the panels start and reload it.
set(ROADGUARD_GAME_CALLS
  core>ui        # GameManager fades the panels; LevelHandler reads the UI's level label
  ui>core        # the play and next buttons start and reload the level
  services>core  # the haptics hook reads the saved switch; the feedback hub is a Singleton
  core>player    # the intro walks the boy in and starts him (PlayerController::OnGameStarted)
  core>input     # LevelHandler initialises the touch handler; the intro's end enables it
  core>finale    # the intro's end starts the follow camera (CameraController::OnGameStarted)
  player>core    # the boy is a Singleton, moves only while GameManager::CanStart, reads Configs
  input>core     # the touch handler reads GameManager::IsRunning; the indicator reads Configs
  input>player   # a drag, press and release reach PlayerController (OnMoveTarget, OnTouchBegin/End)
  input>finale   # the drag's ground point is taken relative to CameraController's position
  input>ui       # Initialize brings in the main menu; the joystick lights UIManager's highlights
  finale>core    # the camera follows while GameManager::CanStart; the boss completes the level
  mobs>core      # a mob's speed on activation (Configs::Enemy)
  mobs>girl      # an activated mob walks at GirlBehaviour::I
  mobs>player    # the boy's shove and push direction, his escape point, a diamond a mob collects
  girl>core      # the girl's contact check reads CanStart; she fails and completes the level
  girl>mobs      # the girl's finish stands the mobs down (EnemyManager::MobLose)
  girl>player    # the girl's loss and finish hand over to the boy (PlayerController)
  girl>finale    # the girl's loss and finish move the camera and play the particles
  core>girl      # the intro walks the girl in and starts her (GirlBehaviour::OnGameStarted)
  finale>girl    # the camera follows the girl, then her GirlTarget marker
  player>girl    # the steering target stays ahead of the girl; the boy's fall makes her cry
  player>mobs    # the boy's loss makes the mobs win (EnemyManager::MobWon)
  components>core  # PoolManager is a Singleton
  player>services  # the push, the pickups and the bricks play their feedback (FeedbackHub)
  mobs>services    # a knocked-over mob's "+1", a fallen mob's splash
  girl>services    # the girl's capture plays its feedback
  finale>services  # the camera adds the hub's shake; the boss, walls, score and confetti play theirs
  ui>services      # the buttons' taps, the win and the loss; the haptics toggle reaches Vibrator
  ui>player        # the hints measure how near the running mobs are to the boy (PlayerController)
  ui>mobs          # ... and which mobs are running (Mob::IsActive)
  ui>girl          # ... and to the girl they run at (GirlBehaviour)
)

set(ROADGUARD_LAYER_platform platform)
set(ROADGUARD_LAYER_toolkit ${ROADGUARD_LAYER_platform} toolkit)
set(ROADGUARD_LAYER_game ${ROADGUARD_LAYER_toolkit} ${ROADGUARD_GAME_FOLDERS})
set(ROADGUARD_LAYER_app ${ROADGUARD_LAYER_game} app)

# Gives `target` (PUBLIC, so tests and benchmarks of the layer see the same)
# the include root of `layer`.
function(roadguard_layer_includes target layer)
  set(root ${CMAKE_BINARY_DIR}/layers/${layer})
  foreach(folder ${ROADGUARD_LAYER_${layer}})
    # A subsystem folder that does not exist yet gets its link at the configure
    # run its first source file triggers.
    if(EXISTS ${CMAKE_SOURCE_DIR}/src/${folder} AND NOT EXISTS ${root}/${folder})
      file(MAKE_DIRECTORY ${root})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
