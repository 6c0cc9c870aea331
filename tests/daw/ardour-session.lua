-- Drives a headless Ardour 7 (ardour7-lua, "None (Dummy)" audio backend) for the DAW tests.
-- One command per run, so every step that must survive a restart happens in a new process:
--
--   describe DIR                 a throw-away session: what Ardour shows of ZEL MULVO
--   build DIR RATE CHANNELS FRAMES PROGRAM [INDEX=VALUE ...]
--                                a new session with one track, a region and the plug-in, set up
--                                the way a user would, then saved
--   render DIR FRAMES            reopens the session and renders the track through the plug-in
--
-- PROGRAM is a factory program's name or "-"; INDEX=VALUE sets a parameter as Ardour numbers
-- them, to a normalised value (Ardour's own bypass button sets the parameter the plug-in marks
-- as its bypass). Results are printed one per line for the test to read; the last is "done".

local SESSION_NAME = "daw-test"
local TRACK_NAME = "Hum"
local PLUGIN_NAME = "ZEL MULVO"

-- A user's clicks are far apart: the engine runs a few cycles and the plug-in's own message
-- thread passes its notifications back to Ardour before the next step.
local function settle ()
	ARDOUR.LuaAPI.wait_for_process_callback (8, 2000)
	sleep (0.1)
end

local function print_parameters (proc)
	local plugin = proc:to_insert ():plugin (0)
	for i = 0, plugin:parameter_count () - 1 do
		local value = ARDOUR.LuaAPI.get_processor_param (proc, i, true)
		print (string.format ("parameter %d %.9g %s", i, value, plugin:parameter_label (i)))
	end
end

local function print_programs (plugin)
	local i = 0
	while true do
		local uri = string.format ("VST3-P:%s:%04d", plugin:unique_id (), i)
		local preset = plugin:preset_by_uri (uri)
		if not preset then break end
		print (string.format ("program %d %s", i, preset.label))
		i = i + 1
	end
end

local function print_sources (tag, region)
	for c = 0, region:to_audioregion ():n_channels () - 1 do
		print (string.format ("%s %d %s", tag, c, region:source (c):to_filesource ():path ()))
	end
end

local function add_plugin (track)
	local proc = ARDOUR.LuaAPI.new_plugin (Session, PLUGIN_NAME, ARDOUR.PluginType.VST3, "")
	assert (not proc:isnil (), "Ardour does not know " .. PLUGIN_NAME)
	assert (track:add_processor_by_index (proc, 0, nil, true) == 0, "the plug-in does not fit the track")
	settle ()
	return proc
end

local function new_track (channels)
	local track = Session:new_audio_track (channels, 2, nil, 1, TRACK_NAME,
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
	-- As Ardour's "Add Track" dialog does by default: a plug-in keeps the track's channel count.
	track:set_strict_io (true)
	return track
end

local commands = {}

function commands.describe (dir)
	assert (create_session (dir, SESSION_NAME, 48000), "cannot create a session")
	local track = new_track (2)
	local proc = add_plugin (track)
	local plugin = proc:to_insert ():plugin (0)
	print ("name " .. plugin:name ())
	print ("maker " .. plugin:maker ())
	local insert = proc:to_insert ()
	print (string.format ("io %d %d", insert:natural_input_streams ():n_audio (), insert:natural_output_streams ():n_audio ()))
	print ("latency " .. proc:to_latent ():effective_latency ())
	print_programs (plugin)
	print_parameters (proc)
end

function commands.build (dir, rate, channels, frames, program, ...)
	assert (create_session (dir, SESSION_NAME, tonumber (rate)), "cannot create a session")
	local track = new_track (tonumber (channels))

	-- ardour7-lua cannot import a file (that lives in the editor), so the region comes from
	-- bouncing the empty track; the test then writes its recording into the region's files.
	local region = track:bounce_range (0, tonumber (frames), ARDOUR.InterThreadInfo (),
		ARDOUR.LuaAPI.nil_proc (), false, "input")
	-- Ardour's default region fades would shape the first and last 64 samples.
	region:to_audioregion ():set_fade_in_active (false)
	region:to_audioregion ():set_fade_out_active (false)
	track:playlist ():add_region (region, Temporal.timepos_t (0), 1, false)
	print_sources ("source", region)

	local proc = add_plugin (track)
	local plugin = proc:to_insert ():plugin (0)

	if program ~= "-" then
		-- What Ardour's preset list does: Ardour remembers the choice with the session.
		local preset = plugin:preset_by_label (program)
		assert (preset, "no factory program " .. program)
		assert (plugin:load_preset (preset), "Ardour could not select " .. program)
		settle ()
	end

	for _, assignment in ipairs ({ ... }) do
		local index, value = assignment:match ("^(%d+)=(.+)$")
		assert (ARDOUR.LuaAPI.set_processor_param (proc, tonumber (index), tonumber (value)),
			"cannot set parameter " .. assignment)
	end

	settle ()
	print_parameters (proc)
	assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save the session")
end

function commands.render (dir, frames)
	assert (load_session (dir, SESSION_NAME), "cannot reopen the session")
	settle ()
	local track = Session:route_by_name (TRACK_NAME):to_track ()
	local proc = track:nth_plugin (0)
	assert (not proc:isnil (), "the plug-in is gone from the reopened session")
	print_parameters (proc)

	-- Ardour's "Bounce (with processing)": the track's region through its processors up to and
	-- including the plug-in, offline.
	local rendered = track:bounce_range (0, tonumber (frames), ARDOUR.InterThreadInfo (), proc, true, "rendered")
	print_sources ("rendered", rendered)
end

local command = table.remove (arg, 1)
assert (commands[command], "unknown command " .. tostring (command))
commands[command] (table.unpack (arg))
print ("done")
