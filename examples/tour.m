% A tour of Velmora against the local control system (make demo brings it up and runs it).
% Run from this folder with the gateway and its functions on the path:
%   addpath ../build ../mfiles
here = fileparts(mfilename('fullpath'));
build = getenv('VELMORA_BUILD');
if isempty(build), build = fullfile(here, '..', 'build'); end
addpath(build);
addpath(fullfile(here, '..', 'mfiles'));
plots = fullfile(build, 'tour');
if ~exist(plots, 'dir'), mkdir(plots); end
% With the Tango database (TANGO_HOST set) the device goes by its plain name.
dev = getenv('VELMORA_TT_DB');
if isempty(dev), dev = getenv('VELMORA_TT_NODB'); end
if isempty(dev), dev = 'sys/tg_test/1'; end
v = velmora_version();
fprintf('Velmora %s (Tango interface %s), device %s\n\n', v.gateway, v.interface, dev);

% ---- reading and writing --------------------------------------------------------------------------
[x, q, t] = velmora_read(dev, 'double_scalar');
fprintf('double_scalar = %g, quality %s, at %s UTC\n', x, q, datestr(t));
[x, q, t, w] = velmora_read(dev, 'short_scalar');
fprintf('short_scalar reads %d, its set value is %d (%s)\n', x, w, class(x));
velmora_write(dev, 'long_scalar', 12345);       % a double, sent as the DevLong the device declares
[~, ~, ~, w] = velmora_read(dev, 'long_scalar');
fprintf('wrote long_scalar = 12345: set value %d (%s)\n', w, class(w));
r = velmora_read(dev, {'double_scalar', 'no_such_attribute', 'short_scalar_ro'});
for k = 1:numel(r)
  if isempty(r(k).error)
    fprintf('  %-18s %s\n', r(k).name, mat2str(r(k).value, 5));
  else
    fprintf('  %-18s failed: %s\n', r(k).name, r(k).error);
  end
end
s = velmora_read(dev, 'string_spectrum_ro');
fprintf('string_spectrum_ro: %d texts in a cell row, the first ''%s''\n', numel(s), s{1});

% ---- every Tango type: a float, a boolean, an unsigned, a state; a spectrum and an image written --------
f = velmora_read(dev, 'float_scalar');
b = velmora_read(dev, 'boolean_scalar');
u = velmora_read(dev, 'ulong64_scalar');
st = velmora_read(dev, 'State');
fprintf('float_scalar %g (%s), boolean_scalar %d (%s), ulong64_scalar %d (%s), State %s\n', f, class(f), ...
        b, class(b), u, class(u), st);
velmora_write(dev, 'float_spectrum', single([0.5 1.5 2.5]));
fprintf('float_spectrum written and read back: %s (%s)\n', mat2str(velmora_read(dev, 'float_spectrum')), ...
        class(velmora_read(dev, 'float_spectrum')));
velmora_write(dev, 'ushort_image', [1 2 3; 4 5 6]);     % doubles, sent as the DevUShort image declared
img = velmora_read(dev, 'ushort_image');
fprintf('ushort_image written as 2 rows of 3, read back: %s (%s)\n', mat2str(img), class(img));
bits = velmora_read(dev, 'Boolean_Spectrum_RO');        % names in any letter case
fprintf('boolean_spectrum_ro: %d logicals, %d of them true\n\n', numel(bits), nnz(bits));

% ---- commands, with values in the device's types ---------------------------------------------------
fprintf('State: %s\n', velmora_command(dev, 'State'));
y = velmora_command(dev, 'DevShort', 7);
fprintf('DevShort(7) = %d (%s)\n', y, class(y));
y = velmora_command(dev, 'DevVarLongArray', [1 2 3]);
fprintf('DevVarLongArray([1 2 3]) = %s (%s)\n', mat2str(y), class(y));
info = velmora_command_info(dev, 'DevVarDoubleStringArray');
fprintf('DevVarDoubleStringArray takes %s\n\n', info.in_type);

% ---- errors: identified, with the whole stack one call away ----------------------------------------
try
  velmora_read(dev, 'no_such_attribute');
catch err
  fprintf('error %s\n  %s\n', err.identifier, err.message);
  stack = velmora_last_error();
  fprintf('  stack: %s\n', strjoin({stack.reason}, ' / '));
end
try
  velmora_command(dev, 'DevShort', 1.5);
catch err
  fprintf('error %s\n  %s\n\n', err.identifier, err.message);
end

% ---- the device itself ------------------------------------------------------------------------------
info = velmora_info(dev);
fprintf('%s: class %s, server %s on %s (version %d)\n', dev, info.class, info.server, info.host, info.version);
[name, code] = velmora_state(dev);
fprintf('state %s (%d): %s\n', name, code, velmora_status(dev));
fprintf('ping %d us, IDL version %d, administration device %s\n', velmora_ping(dev), ...
       velmora_idl_version(dev), velmora_admin_name(dev));
b = velmora_black_box(dev, 3);
fprintf('its last %d requests, newest first:\n', numel(b));
fprintf('  %s\n', b{:});
fprintf('\n');

% ---- attribute configuration: read, change, see the change, put it back -----------------------------
c = velmora_attribute_config(dev, 'double_scalar');
fprintf('double_scalar is %s %s, format %s, max alarm %s\n', c.data_format_str, c.data_type_str, ...
       c.format, c.max_alarm);
changed = c;
changed.unit = 'mm';
changed.max_alarm = '-1e9';
velmora_set_attribute_config(dev, changed);
c2 = velmora_attribute_config(dev, 'double_scalar');
[~, q] = velmora_read(dev, 'double_scalar');
fprintf('with unit ''%s'' and max alarm %s the next read is %s\n', c2.unit, c2.max_alarm, q);
velmora_set_attribute_config(dev, c);
[~, q] = velmora_read(dev, 'double_scalar');
fprintf('configuration put back: the read is %s again\n\n', q);

% ---- client settings: time-out and source -----------------------------------------------------------
fprintf('time-out %d ms, source %s\n', velmora_timeout(dev), velmora_source(dev));
fix = getenv('VELMORA_FIX_DB');
if ~isempty(fix)
  velmora_set_timeout(fix, 200);
  try
    velmora_command(fix, 'Sleep', 500);
  catch err
    fprintf('with a 200 ms time-out, a command that takes 500 ms fails: %s\n', err.identifier);
  end
  velmora_close(fix);
  fprintf('closed and opened again, the device has the default time-out: %d ms\n', velmora_timeout(fix));
end
velmora_set_source(dev, 'device');
fprintf('source set to %s: reads now ask the device itself\n\n', velmora_source(dev));
velmora_set_source(dev, 'cache-device');

% ---- device properties ------------------------------------------------------------------------------
try
  velmora_put_property(dev, 'velmora_tour', {'first value', '2'});
  p = velmora_property(dev, 'velmora_tour');
  fprintf('property velmora_tour = {%s}\n', strjoin(cellfun(@(s) ['''' s ''''], p, 'UniformOutput', false), ', '));
  velmora_delete_property(dev, 'velmora_tour');
  fprintf('deleted: it has %d values now\n\n', numel(velmora_property(dev, 'velmora_tour')));
catch err
  fprintf('no properties here (%s)\n\n', err.identifier);
end

% ---- plots: a spectrum, an image and an attribute's polled history, saved as PNG files -------------
if exist('OCTAVE_VERSION', 'builtin')
  % Without a display Octave draws through gnuplot, which writes PNG itself.
  warning('off', 'Octave:gnuplot-graphics');
  warning('off', 'print:nogs');
  graphics_toolkit('gnuplot');
  device_png = '-dpngcairo';
else
  device_png = '-dpng';
end
wave = velmora_read(dev, 'wave');
f = figure('visible', 'off', 'position', [100 100 640 420]);
plot(0:numel(wave) - 1, wave, '.-');
xlabel('index'); ylabel('wave'); title(sprintf('%s: the wave spectrum', dev), 'interpreter', 'none');
file = fullfile(plots, 'wave.png');
print(f, device_png, file); close(f);
fprintf('plot: %s\n', file);

image = velmora_read(dev, 'double_image_ro');
f = figure('visible', 'off', 'position', [100 100 640 420]);
imagesc(image);
axis image; colorbar;
title(sprintf('%s: double_image_ro, %d by %d', dev, size(image, 1), size(image, 2)), 'interpreter', 'none');
file = fullfile(plots, 'image.png');
print(f, device_png, file); close(f);
fprintf('plot: %s\n', file);

velmora_poll_attribute(dev, 'double_scalar', 500);
fprintf('double_scalar polled every %d ms\n', velmora_attribute_poll_period(dev, 'double_scalar'));
pause(5.2);
s = velmora_polling_status(dev);
fprintf('polling status of %d object(s): %s; %s\n', numel(s), s(1).ob, s(1).pp);
h = velmora_attribute_history(dev, 'double_scalar', 10);
velmora_stop_poll_attribute(dev, 'double_scalar');
fprintf('history of %d readings, then polling stopped (polled: %d)\n', numel(h), ...
       velmora_is_attribute_polled(dev, 'double_scalar'));
t = [h.time];                                   % entries shaped as velmora_read's values
values = [h.value];
f = figure('visible', 'off', 'position', [100 100 640 420]);
plot((t - t(1)) * 86400, values, '.-');
xlabel(sprintf('seconds after %s UTC', datestr(t(1), 'HH:MM:SS')));
ylabel('double_scalar', 'interpreter', 'none');
title(sprintf('%s: polled history of double_scalar', dev), 'interpreter', 'none');
file = fullfile(plots, 'history.png');
print(f, device_png, file); close(f);
fprintf('plot: %s\n', file);

% ---- events: periodic events of a polled attribute for a few seconds, plotted against their times --
velmora_poll_attribute(dev, 'double_scalar', 100);
try
  id = velmora_subscribe(dev, 'double_scalar', 'periodic');
  ev = [];
  started = tic;
  while toc(started) < 4
    ev = [ev velmora_wait(id, 1, 'posix')];  %#ok<AGROW>
  end
  velmora_unsubscribe(id);
  ok = cellfun('isempty', {ev.error});
  fprintf('%d periodic events of double_scalar in 4 s (%d with an error)\n', numel(ev), sum(~ok));
  ev = ev(ok);
  f = figure('visible', 'off', 'position', [100 100 640 420]);
  plot([ev.time] - ev(1).time, [ev.value], 'o-');
  xlabel('seconds after the first event'); ylabel('double_scalar', 'interpreter', 'none');
  title(sprintf('%s: periodic events of double_scalar', dev), 'interpreter', 'none');
  file = fullfile(plots, 'events.png');
  print(f, device_png, file); close(f);
  fprintf('plot: %s\n', file);
catch err
  fprintf('no events here (%s: %s)\n', err.identifier, err.message);
end
velmora_stop_poll_attribute(dev, 'double_scalar');

% ---- many devices at once: every request sent before any answer is waited for --------------------
devices = {dev, getenv('VELMORA_TT_NODB'), getenv('VELMORA_FIX_DB')};
devices = devices(~cellfun('isempty', devices));
r = velmora_read(devices, 'State');
for k = 1:numel(r)
  fprintf('  %-50s State %s%s\n', r(k).device, r(k).value, r(k).error);
end

% ---- the database's view: what it lists, and devices by pattern ------------------------------------
if ~isempty(getenv('TANGO_HOST'))
  fprintf('\nthe database lists the classes %s\n', strjoin(velmora_classes(), ', '));
  fprintf('devices of class TangoTest: %s\n', strjoin(velmora_devices('class', 'TangoTest'), ', '));
  r = velmora_read('sys/tg_test/*', 'double_scalar');
  fprintf('velmora_read(''sys/tg_test/*'', ''double_scalar'') read %d device(s): %s\n', numel(r), strjoin({r.device}, ', '));
end

% ---- underneath: the MEX file's command tags --------------------------------------------------------
r = velmora(int16(5), dev, 'double_scalar');
fprintf('\nvelmora(int16(5), dev, ''double_scalar'') gives the reading struct: %s\n', strjoin(fieldnames(r)', ', '));
r = velmora(int16(43));
code = velmora(int16(0));
stack = velmora(int16(1));
fprintf('an unknown tag returns %d; error code %d, stack: %s\n', r, code, stack(1).reason);
