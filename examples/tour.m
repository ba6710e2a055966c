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
