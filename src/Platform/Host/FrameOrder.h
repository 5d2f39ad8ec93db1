#pragma once

/// The order in which the host runs one frame. Every frame, in this order:
///  1. BeginFrame: the clocks advance; HTTP transfers are pumped; frame hooks of this step run.
///  2. FixedStep, as many times as fixed steps are due: FixedUpdate of every enabled component,
///     then the physics step with its trigger notifications (OnTriggerStay), then the hooks of
///     this step.
///  3. Input: hooks of this step (the play script feeds input and runs its steps here), then
///     what was fed becomes this frame's input (touches, mouse, keyboard).
///  4. Start of every enabled component that has not started yet.
///  5. Update of every enabled component (in each pass, only components whose class overrides
///     the callback are called: the defaults do nothing).
///  6. Routines: next-frame, time and condition waits that are due resume.
///  7. LateUpdate of every enabled component.
///  8. SceneLoad: a load asked for during the frame replaces the scenes; the new components get
///     Awake and OnEnable, then the scene-loaded notification is raised.
///  9. Render: hooks of this step (cameras render), then OnGUI of every enabled component.
/// 10. EndOfFrame: end-of-frame routine waits resume, then the hooks of this step, then HTTP
///     requests sent during the frame go out.
/// 11. Destruction: objects destroyed during the frame get OnDisable and OnDestroy and are freed;
///     references to them read null from here on.
/// 12. In simulated time, the host waits for the shared thread pool to be idle.
/// Components enabled during steps 4–7 start at step 4 of the next frame.
enum class FramePhase { BeginFrame, FixedStep, Input, Render, EndOfFrame };
