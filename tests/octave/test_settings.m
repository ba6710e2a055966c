function test_settings()
  % Client settings through tags 20-23: the time-out really applied to the device's calls and kept
  % until the device is closed, and the data source by word or number.
  dev = getenv('VELMORA_TT_NODB');
  fix = getenv('VELMORA_FIX_NODB');
  check('VELMORA_TT_NODB and VELMORA_FIX_NODB name the devices', ~isempty(dev) && ~isempty(fix));

  % ---- time-out ----------------------------------------------------------------------------------
  velmora(int16(3), fix);
  initial = velmora(int16(21), fix);
  check_ok('time-out read');
  check_equal('the library''s default time-out', initial, 3000);
  velmora(int16(20), fix, 200.9);
  check_ok('time-out set');
  check_equal('200.9 ms is truncated to 200', velmora(int16(21), fix), 200);
  % The fixture's Sleep answers after the milliseconds given: slower than the time-out, it fails with
  % the library's time-out error, each time.
  for attempt = 1:2
    velmora(int16(4), fix, 'Sleep', int32(600));
    e = stack();
    check(sprintf('a call slower than the time-out fails with API_DeviceTimedOut (%d)', attempt), ...
          velmora(int16(0)) == -1 && any(strcmp({e.reason}, 'API_DeviceTimedOut')));
  end
  velmora(int16(20), fix, 5000);
  velmora(int16(4), fix, 'Sleep', int32(10));
  check_ok('with a longer time-out the call succeeds');
  velmora(int16(3), fix);
  check_equal('a device opened again has the default time-out', velmora(int16(21), fix), initial);
  for t = [0 -250.7]
    velmora(int16(20), fix, t);
    check_equal(sprintf('time-out %g is the library''s to keep', t), velmora(int16(21), fix), fix_(t));
  end
  velmora(int16(3), fix);

  % ---- data source -------------------------------------------------------------------------------
  sources = {
    % given            value  name
    'cache',           1,     'Cache'
    'CACHE-DEVICE',    2,     'Cache-Device'
    'Device',          0,     'Device'
    'cAcHe',           1,     'Cache'
    2.9,               2,     'Cache-Device'
    -0.5,              0,     'Device'
    1,                 1,     'Cache'
  };
  for k = 1:rows(sources)
    [given, value, name] = sources{k, :};
    velmora(int16(22), dev, given);
    check_ok(sprintf('source %s is set', disp_text(given)));
    s = velmora(int16(23), dev);
    check_equal(sprintf('source %s reads back', disp_text(given)), s, struct('value', value, 'name', name));
  end
  velmora(int16(22), dev, 'device');

  % ---- refusals, all before the device is looked up ----------------------------------------------
  nowhere = 'tango://127.0.0.1:1/nothing/here/1#dbase=no';
  listed = 'invalid source specified (''Device'', ''Cache'' or ''Cache-Device'' allowed)';
  shape = '1-by-1 double or 1-by-n char array expected';
  range = 'value out of range for a 32-bit integer';
  refusals = {
    % tag  argument          reasons                                               descriptions
    20,    int32(100),       {'invalid argument specified', 'invalid argin specified'}, {'1-by-1 double array expected', 'invalid argument specified (wrong type or dims)'}
    20,    [100 200],        {'invalid argument specified', 'invalid argin specified'}, {'1-by-1 double array expected', 'invalid argument specified (wrong type or dims)'}
    20,    'fast',           {'invalid argument specified', 'invalid argin specified'}, {'1-by-1 double array expected', 'invalid argument specified (wrong type or dims)'}
    20,    NaN,              {'invalid argin specified'},                          {range}
    20,    -Inf,             {'invalid argin specified'},                          {range}
    20,    2^31,             {'invalid argin specified'},                          {range}
    20,    sparse(100),      {'invalid argin specified'},                          {'1-by-1 double array expected (full, not sparse)'}
    22,    'cache_device',   {'invalid argin specified'},                          {listed}
    22,    ' cache',         {'invalid argin specified'},                          {listed}
    22,    '',               {'invalid argin specified'},                          {shape}
    22,    char(zeros(1,0)), {'invalid argin specified'},                          {listed}
    22,    3,                {'invalid argin specified'},                          {'invalid source specified'}
    22,    -1,               {'invalid argin specified'},                          {'invalid source specified'}
    22,    NaN,              {'invalid argin specified'},                          {'invalid source specified'}
    22,    Inf,              {'invalid argin specified'},                          {'invalid source specified'}
    22,    [1 2],            {'invalid argin specified'},                          {shape}
    22,    int16(1),         {'invalid argin specified'},                          {shape}
    22,    sparse(1),        {'invalid argin specified'},                          {shape}
    22,    {'cache'},        {'invalid argin specified'},                          {shape}
  };
  for k = 1:rows(refusals)
    [tag, given, reasons, descs] = refusals{k, :};
    r = velmora(int16(tag), nowhere, given);
    check_failed(sprintf('tag %d refuses %s', tag, disp_text(given)), r, reasons, descs);
  end
  r = velmora(int16(22), dev);
  check_failed('tag 22 without a source', r, {'internal error'}, {'invalid argument position specified'});
  r = velmora(int16(22), nowhere, 'cache');
  check_failed('a good source for a device that cannot be opened', r, {'*', 'com. error'}, ...
               {'could not obtain a valid device reference'});
  for tag = [21 23]
    clear ans
    velmora(int16(tag), dev);
    given = exist('ans', 'var') == 1;
    check_ok(sprintf('tag %d with no output: the call succeeds', tag));
    check(sprintf('tag %d with no output: the result is ans', tag), given);
  end
  velmora(int16(20), dev, 3000);
  check_ok('tag 20 needs no output');
end

function t = fix_(x)
  % Truncation toward zero, as the gateway does.
  t = fix(x);
end

function s = disp_text(v)
  if ischar(v), s = ['''' v ''''];
  elseif iscell(v), s = 'a cell';
  elseif issparse(v), s = 'a sparse array';
  else, s = [class(v) ' ' mat2str(v)];
  end
end
