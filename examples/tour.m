% A tour of Velmora against the local control system (make demo brings it up).
% Run from this folder with the gateway on the path:  addpath ../build
build = getenv('VELMORA_BUILD');
if isempty(build), build = fullfile('..', 'build'); end
addpath(build);
% With the Tango database (TANGO_HOST set) the device goes by its plain name.
dev = getenv('VELMORA_TT_DB');
if isempty(dev), dev = getenv('VELMORA_TT_NODB'); end
if isempty(dev), dev = 'sys/tg_test/1'; end

printf('Velmora %s, Tango interface %s\n', velmora(int16(-2)), velmora(int16(-1)));
printf('device: %s\n\n', dev);

% Failures never raise MATLAB errors: tag 0 gives the code, tag 1 the stack.
r = velmora(int16(43));
printf('an unknown tag returns %d; error code %d\n', r, velmora(int16(0)));
e = velmora(int16(1));
printf('  stack: %s | %s | %s\n', e(1).reason, e(1).desc, e(1).origin);
v = velmora(int16(-2));
printf('the next call clears it: error code %d, %d entries\n\n', velmora(int16(0)), numel(velmora(int16(1))));

% Commands, with typed arguments.
velmora(int16(2), dev);
printf('State: %s\n', velmora(int16(4), dev, 'State'));
printf('DevDouble(3.5) = %g\n', velmora(int16(4), dev, 'DevDouble', 3.5));
x = velmora(int16(4), dev, 'DevVarLongArray', int32([1 2 3]));
printf('DevVarLongArray([1 2 3]) = %s (%s)\n', mat2str(x), class(x));
q = velmora(int16(19), dev, 'DevVarDoubleStringArray');
printf('DevVarDoubleStringArray takes %s\n\n', q.in_type);

% Attributes: a scalar, a spectrum, an image.
a = velmora(int16(5), dev, 'double_scalar');
printf('double_scalar = %s, quality %s, at %s\n', mat2str(a.value, 4), a.quality_str, datestr(a.time));
s = velmora(int16(5), dev, 'double_spectrum_ro');
printf('double_spectrum_ro: %d-by-%d %s\n', rows(s.value), columns(s.value), class(s.value));
i = velmora(int16(5), dev, 'double_image_ro');
printf('double_image_ro: %d-by-%d (m = %d, n = %d)\n', rows(i.value), columns(i.value), i.m, i.n);

% Writing, then reading the set value back.
velmora(int16(7), dev, 'short_scalar', int16(42));
w = velmora(int16(5), dev, 'short_scalar');
printf('wrote short_scalar = 42: read value %d, set value %d\n', w.value(1), w.value(2));
many = velmora(int16(6), dev, {'long_scalar', 'string_scalar'});
printf('read two at once: %s = %s, %s = ''%s''\n', many(1).name, mat2str(many(1).value), ...
       many(2).name, many(2).value);
s = velmora(int16(5), dev, 'string_spectrum_ro');
printf('string_spectrum_ro: %d texts in a cell row, the first ''%s''\n\n', numel(s.value), s.value{1});

% The device itself: identity, state, status, administration device, interface, last requests.
i = velmora(int16(11), dev);
printf('%s: class %s, server %s on %s (version %d)\n', dev, i.class, i.server, i.host, i.version);
st = velmora(int16(12), dev);
printf('state %s (%d): %s\n', st.name, st.value, velmora(int16(9), dev));
printf('ping %d us, IDL version %d, administration device %s\n', velmora(int16(10), dev), ...
       velmora(int16(36), dev), velmora(int16(14), dev));
b = velmora(int16(17), dev, 3);
printf('its last %d requests, newest first:\n', numel(b));
printf('  %s\n', b{:});
printf('\n');

% Attribute configuration: read, change, see the change, put it back.
c = velmora(int16(15), dev, {'double_scalar'});
printf('double_scalar is %s %s, format %s, unit ''%s'', max alarm %s\n', c.data_format_str, ...
       c.data_type_str, c.format, c.unit, c.max_alarm);
changed = c;
changed.unit = 'mm';
changed.max_alarm = '-1e9';
velmora(int16(16), dev, changed);
c2 = velmora(int16(15), dev, {'double_scalar'});
a = velmora(int16(5), dev, 'double_scalar');
printf('with unit ''%s'' and max alarm %s the next read is %s\n', c2.unit, c2.max_alarm, a.quality_str);
velmora(int16(16), dev, c);
a = velmora(int16(5), dev, 'double_scalar');
printf('configuration put back: the read is %s again\n\n', a.quality_str);

% Client settings: the time-out of a device's calls and the source of its reads.
src = velmora(int16(23), dev);
printf('time-out %d ms, source %s\n', velmora(int16(21), dev), src.name);
fix = getenv('VELMORA_FIX_DB');
if ~isempty(fix)
  velmora(int16(20), fix, 200);
  velmora(int16(4), fix, 'Sleep', int32(500));
  e = velmora(int16(1));
  printf('with a 200 ms time-out, a command that takes 500 ms fails: %s\n', strjoin({e.reason}, ' / '));
  velmora(int16(3), fix);
  printf('closed and opened again, the device has the default time-out: %d ms\n', velmora(int16(21), fix));
end
velmora(int16(22), dev, 'device');
src = velmora(int16(23), dev);
printf('source set to %s (%d): reads now ask the device itself\n', src.name, src.value);
velmora(int16(22), dev, 'cache-device');
printf('\n');

% Polling: the device reads double_scalar every 500 ms into a history of its own; plot the last ten.
velmora(int16(31), dev, 'double_scalar', 500);
polled = velmora(int16(29), dev, 'double_scalar');
printf('double_scalar polled: %d, every %d ms\n', polled, velmora(int16(35), dev, 'double_scalar'));
pause(5.2);
ps = velmora(int16(27), dev);
printf('polling status of %d object(s): %s; %s\n', numel(ps), ps(1).ob, ps(1).pp);
h = velmora(int16(26), dev, 'double_scalar', 10);
velmora(int16(33), dev, 'double_scalar');
printf('history of %d readings, then polling stopped (polled: %d)\n', numel(h), ...
       velmora(int16(29), dev, 'double_scalar'));
t = arrayfun(@(e) e.value.time, h);
v = arrayfun(@(e) e.value.value(1), h);
for k = 1:numel(h)
  printf('  %s  %8.3f  %s\n', datestr(t(k), 'HH:MM:SS.FFF'), v(k), h(k).value.quality_str);
end
png = fullfile(build, 'tour_history.png');
try
  if exist('OCTAVE_VERSION', 'builtin')
    % Without a display Octave draws through gnuplot, which writes PNG itself.
    warning('off', 'Octave:gnuplot-graphics');
    warning('off', 'print:nogs');
    graphics_toolkit('gnuplot');
    device = '-dpngcairo';
  else
    device = '-dpng';
  end
  f = figure('visible', 'off');
  plot((t - t(1)) * 86400, v, '.-');
  xlabel(sprintf('seconds after %s', datestr(t(1), 'HH:MM:SS')));
  ylabel('double_scalar', 'interpreter', 'none');
  title(sprintf('%s: polled history of double_scalar', dev), 'interpreter', 'none');
  print(f, device, png);
  close(f);
  printf('plot of the history: %s\n', png);
catch err
  printf('no plot of the history (%s)\n', err.message);
end
printf('\n');

% Device properties live in the Tango database: write one, read it back, delete it.
velmora(int16(41), dev, 'velmora_tour', {'first value', '2'});
if velmora(int16(0)) == 0
  p = velmora(int16(40), dev, 'velmora_tour');
  printf('property %s = {%s}\n', p.name, strjoin(cellfun(@(v) ['''' v ''''], p.value, 'UniformOutput', false), ', '));
  velmora(int16(42), dev, 'velmora_tour');
  p = velmora(int16(40), dev, 'velmora_tour');
  printf('deleted: it has %d values now\n', numel(p.value));
else
  e = velmora(int16(1));
  printf('no properties here (%s): %s\n', e(1).reason, e(1).desc);
end
