function test_random()
  % A seeded run of random calls in the real host over every tag: random first arguments, argument
  % counts, values of every class and shape and the control system's names. Whatever is passed,
  % Octave lives on, raises no error but the gateway's own documented ones, and after every call the
  % code and the stack agree: -1 with entries whose texts are not empty, 0 with none. What the run
  % changes (settings of the open devices, polling, the fixture's state, properties, configurations)
  % is put back at the end.
  calls = 20000;
  tt = getenv('VELMORA_TT_NODB');
  fix = getenv('VELMORA_FIX_NODB');
  ttdb = getenv('VELMORA_TT_DB');
  fixdb = getenv('VELMORA_FIX_DB');
  devices = {tt, fix, getenv('VELMORA_BROKEN_NODB'), ttdb, fixdb, ...
             'tango://127.0.0.1:1/nothing/here/1#dbase=no', 'no/such/device', '', 'a', ...
             upper(tt), [tt ' '], 42, {tt}, int16(5)};
  attributes = {'double_scalar', 'short_scalar', 'long_scalar', 'double_scalar_w', 'short_scalar_ro', ...
                'double_spectrum', 'long_spectrum', 'double_image', 'short_image_ro', 'string_scalar', ...
                'string_spectrum_ro', 'float_scalar', 'State', 'throw_exception', 'no_value', 'valid_scalar', ...
                'alarm_scalar', 'invalid_scalar', 'long_image_ro', 'refused_w', 'kept_w', 'no_such', ''};
  commands = {'DevVoid', 'DevBoolean', 'DevShort', 'DevLong', 'DevFloat', 'DevDouble', 'DevUShort', ...
              'DevULong', 'DevString', 'DevVarCharArray', 'DevVarShortArray', 'DevVarLongArray', ...
              'DevVarDoubleArray', 'DevVarStringArray', 'DevVarLongStringArray', 'DevVarDoubleStringArray', ...
              'DevLong64', 'State', 'Status', 'StateCode', 'SetStateCode', 'NoSuchCommand'};
  properties = {'velmora_random_a', 'velmora_random_b'};
  configs = {velmora(int16(15), ttdb, {'double_scalar', 'short_scalar'}), ...
             velmora(int16(15), fixdb, {'valid_scalar'})};
  check('configurations to put back were read', isstruct(configs{1}) && isstruct(configs{2}));
  documented = {'initialization failed', 'no input argument specified', ...
                'first mex function argument must be a 16 bits integer', 'command tag missing: empty int16 array'};

  state = uint32(20261222);  % the seed: the same calls on every run
  function r = next(n)
    % A uniform integer in 1..n from a 32-bit linear congruential generator.
    state = uint32(mod(double(state) * 1664525 + 1013904223, 4294967296));
    r = 1 + mod(double(state), n);
  end
  function v = any_value(depth)
    kinds = 62;
    if depth > 1, kinds = 52; end
    switch next(kinds)
      case 1, v = attributes{next(numel(attributes))};
      case 2, v = commands{next(numel(commands))};
      case 3, v = devices{next(numel(devices))};
      case 4, v = 1.5;
      case 5, v = -7;
      case 6, v = 0;
      case 7, v = NaN;
      case 8, v = Inf;
      case 9, v = -Inf;
      case 10, v = 1e300;
      case 11, v = 3e9;
      case 12, v = int8(-3);
      case 13, v = uint8(200);
      case 14, v = int16(-32768);
      case 15, v = uint16(65535);
      case 16, v = int32(7);
      case 17, v = uint32(4e9);
      case 18, v = int64(5);
      case 19, v = uint64(5);
      case 20, v = single(2.5);
      case 21, v = true;
      case 22, v = [true false];
      case 23, v = complex(1, 2);
      case 24, v = complex(single([1 2]), single([3 4]));
      case 25, v = [];
      case 26, v = zeros(1, 0);
      case 27, v = zeros(0, 3);
      case 28, v = rand(1, next(600));
      case 29, v = rand(next(4), next(4));
      case 30, v = int16(1:next(300));
      case 31, v = int32(-(1:next(300)));
      case 32, v = uint16(1:5);
      case 33, v = single(rand(1, 7));
      case 34, v = sparse([1 0 0 2]);
      case 35, v = sparse(2);
      case 36, v = sparse(3, 3);
      case 37, v = sparse(logical([1 0 1]));
      case 38, v = '';
      case 39, v = char(zeros(1, 0));
      case 40, v = 'cache';
      case 41, v = ['ab' char(0) 'cd'];
      case 42, v = ['ab'; 'cd'];
      case 43, v = char(1:255);
      case 44, v = repmat('x', 1, 2000);
      case 45, v = @sin;
      case 46, v = int16([5 6]);
      case 47, v = 2.7;
      case 48, v = -0.5;
      case 49, v = 250.9;
      case 50, v = properties{next(2)};
      case 51, v = {};
      case 52, v = cell(1, 0);
      % the nested kinds, two deep at most
      case 53, v = {any_value(depth + 1), any_value(depth + 1)};
      case 54, v = {any_value(depth + 1); any_value(depth + 1)};
      case 55, v = struct('name', attributes{next(numel(attributes))}, 'value', any_value(depth + 1));
      case 56, v = struct('name', {attributes{next(numel(attributes))}, 'kept_w'}, 'value', {any_value(depth + 1), 2.5});
      case 57, v = struct('lvalue', any_value(depth + 1), 'svalue', {{'a', any_value(depth + 1)}});
      case 58, v = struct('dvalue', any_value(depth + 1), 'svalue', any_value(depth + 1));
      case 59, v = struct('name', properties{next(2)}, 'value', {{any_value(depth + 1)}});
      case 60, c = configs{next(2)}; f = fieldnames(c); c(1).(f{next(numel(f))}) = any_value(depth + 1); v = c;
      case 61, v = struct();
      otherwise, v = repmat(struct('x', 1), 2, 2);
    end
  end

  bad = 0;
  for k = 1:calls
    if next(20) == 1
      first = any_value(1);            % a first argument of any class
    else
      first = int16(next(56) - 6);     % a tag from -5 to 50
    end
    n = next(6) - 1;
    args = cell(1, n);
    for a = 1:n, args{a} = any_value(1); end
    if harmful(first, args), continue; end
    try
      if next(3) == 1
        velmora(first, args{:});
      else
        r = velmora(first, args{:});
      end
      raised = '';
    catch err
      raised = err.message;
    end
    if ~isempty(raised) && ~isempty(strfind(raised, 'undefined')) && velmora(int16(0)) == 0
      % Octave's own words for an output asked of a call that succeeded and gives none (tag 3, say).
      ok = isempty(velmora(int16(1)));
    elseif ~isempty(raised)
      ok = any(cellfun(@(d) ~isempty(strfind(raised, d)), documented));
    else
      code = velmora(int16(0));
      s = velmora(int16(1));
      if isa(first, 'int16') && ~isempty(first) && (first(1) == 0 || first(1) == 1)
        ok = true;   % these report, they do not reset
      else
        ok = (code == -1 && ~isempty(s) && all(arrayfun(@(e) ~isempty(e.reason) && ~isempty(e.desc) && ...
                                                              ~isempty(e.origin), s))) || ...
             (code == 0 && isempty(s));
      end
    end
    if ~ok
      bad = bad + 1;
      if bad <= 5
        fprintf('  call %d broke an invariant (%s): tag %s, %d arguments\n', k, raised, disp_first(first), n);
      end
    end
  end
  check(sprintf('%d random calls kept every invariant (%d did not)', calls, bad), bad == 0);

  % Put back what the calls may have changed.
  for d = devices
    if ischar(d{1})
      for a = attributes, velmora(int16(33), d{1}, a{1}); end
      for c = commands, velmora(int16(32), d{1}, c{1}); end
      velmora(int16(3), d{1});   % settings die with the proxy
    end
  end
  velmora(int16(4), fix, 'SetStateCode', int32(0));
  velmora(int16(4), fixdb, 'SetStateCode', int32(0));
  velmora(int16(39), ttdb, properties);
  velmora(int16(39), fixdb, properties);
  velmora(int16(16), ttdb, configs{1});
  velmora(int16(16), fixdb, configs{2});
  check_ok('what the random calls changed is put back');
end

function h = harmful(first, args)
  % Calls that could stop a server or hold it up: TangoTest's crash and Init commands and the
  % fixture's Sleep; and set_attribute_config, which kills a server without the database.
  h = false;
  if ~isa(first, 'int16') || isempty(first), return; end
  text = @(k) numel(args) >= k && ischar(args{k});
  if first(1) == 4 && text(2)
    h = any(cellfun(@(w) ~isempty(strfind(args{2}, w)), {'Crash', 'Init', 'Sleep', 'SwitchStates'}));
  elseif first(1) == 16 && text(1)
    h = ~isempty(strfind(args{1}, 'dbase=no'));
  end
end

function s = disp_first(first)
  if isnumeric(first) && ~isempty(first), s = sprintf('%s %g', class(first), double(first(1)));
  else, s = class(first);
  end
end
