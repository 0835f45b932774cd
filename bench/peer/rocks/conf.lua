-- Headless: the workload needs only the timer, the event queue (to quit) and the random generator.
function love.conf(t)
  t.window = false
  for _, name in ipairs({"window", "graphics", "audio", "sound", "joystick", "image", "font", "keyboard",
                         "mouse", "touch", "physics", "video"}) do
    t.modules[name] = false
  end
end
