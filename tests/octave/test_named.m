function test_named()
  % The named functions (mfiles/) over the engine: help for every one, each one's main path, values
  % converted by the engine both ways, what the functions refuse and with which identifier, the last
  % error (the engine's or the functions' own refusal, whichever came last), MATLAB strings (with a
  % stand-in class), the engine's type look-ups kept per device, and reads of several items.
  here = fileparts(mfilename('fullpath'));
  mdir = fullfile(here, '..', '..', 'mfiles');
  addpath(mdir);
  tt = getenv('VELMORA_TT_NODB');
  fix = getenv('VELMORA_FIX_NODB');
  db = getenv('VELMORA_TT_DB');

  % ---- help: an H1 line, usage, an example and See also, for every function -----------------------
  files = dir(fullfile(mdir, 'velmora_*.m'));
  check('the family is there', numel(files) >= 40);
  index = fileread(fullfile(mdir, 'Contents.m'));
  for k = 1:numel(files)
    name = files(k).name(1:end-2);
    text = get_help_text(name);
    lines = strsplit(strtrim(text), "\n");
    check(sprintf('%s: an H1 line', name), strncmp(strtrim(lines{1}), [upper(name) '  '], numel(name) + 2));
    check(sprintf('%s: usage, an example and See also', name), ...
          ~isempty(strfind(text, upper(name))) && ~isempty(strfind(text, 'Example:')) && ~isempty(strfind(text, 'See also')));
    check(sprintf('%s: listed in Contents.m', name), ~isempty(strfind(index, [name ' '])));
  end

  % ---- reading ------------------------------------------------------------------------------------
  r = velmora(int16(5), tt, 'short_scalar');
  [v, q, t, w] = velmora_read(tt, 'short_scalar');
  check_equal('a writable scalar: the value read', {class(v), size(v)}, {'int16', [1 1]});
  check_equal('and its set value apart', {class(w), size(w), w}, {'int16', [1 1], r.value(2)});
  check_equal('its quality name', q, 'VALID');
  check('its time as a date number', isa(t, 'double') && abs(t - r.time) < 10 / 86400);
  [~, ~, p] = velmora_read(tt, 'Short_Scalar', 'posix');
  check('with ''posix'', seconds since 1970 (and names in any letter case)', abs(p - (t - 719529) * 86400) < 10);
  [~, ~, p] = velmora_read(tt, 'short_scalar', 'DATENUM');
  check('''datenum'' in any letter case', abs(p - t) < 10 / 86400);
  check_equal('a read-only scalar has no set value', nthargout(4, @velmora_read, tt, 'short_scalar_ro'), []);
  velmora_write(tt, 'short_scalar_w', 12);
  [v, ~, ~, w] = velmora_read(tt, 'short_scalar_w');
  check_equal('a write-only attribute reads as its set value', {v, w}, {int16(12), int16(12)});
  velmora_write(tt, 'double_spectrum', [1 2 3]);
  [v, ~, ~, w] = velmora_read(tt, 'double_spectrum');
  check_equal('a writable spectrum: its set value too', {v, w}, {[1 2 3], [1 2 3]});
  image = velmora_read(fix, 'long_image_ro');
  check_equal('an image, rows by columns', image, int32([1 2 3; 4 5 6]));
  texts = velmora_read(fix, 'string_image_ro');
  check_equal('texts of an image', texts, {'a', 'b', 'c'; 'd', 'e', 'f'});
  for c = {{'valid_scalar', 'VALID'}, {'alarm_scalar', 'ALARM'}, {'invalid_scalar', 'INVALID'}, ...
           {'changing_scalar', 'CHANGING'}, {'warning_scalar', 'WARNING'}}
    [~, q] = velmora_read(fix, c{1}{1});
    check_equal(['quality of ' c{1}{1}], q, c{1}{2});
  end
  check_equal('INVALID without a value reads as []', velmora_read(fix, 'invalid_scalar'), []);

  % Several items: one call for several attributes of a device, one item that fails hides nothing.
  r = velmora_read(tt, {'double_scalar'; 'no_such_attribute'; 'Long_Scalar'});
  check_equal('one result per attribute, a row from a column, fields in order', {size(r), fieldnames(r)'}, ...
              {[1 3], {'device', 'name', 'value', 'quality', 'time', 'error'}});
  check_equal('the items around the failing one are read', {r([1 3]).error}, {'', ''});
  check('with their values', isa(r(1).value, 'double') && isa(r(3).value, 'int32') && numel(r(3).value) == 1);
  check('the failing item says why, as the error would', ...
        strncmp(r(2).error, 'API_AttrNotFound: ', 18) && isempty(r(2).value) && isempty(r(2).time));
  r = velmora_read(fix, {'valid_scalar', 'alarm_scalar'}, 'posix');
  check_equal('several attributes at once', {r.value, r.quality}, {3.5, 1.5, 'VALID', 'ALARM'});
  check('their times as seconds since 1970', all(abs([r.time] - time()) < 3600));
  check_equal('an empty list reads nothing', size(velmora_read(tt, {})), [1 0]);
  nowhere = 'tango://127.0.0.1:1/nothing/here/1#dbase=no';
  r = velmora_read({tt, nowhere, fix}, 'double_scalar');
  check_equal('one attribute of several devices', {r.device}, {tt, nowhere, fix});
  check('a device that cannot be reached fails alone', isempty(r(1).error) && ~isempty(r(2).error) && ~isempty(r(3).error));
  % Attributes of several devices: item (j, k) is attribute j of device k, its value of that
  % device's type (the fixture has no double_scalar or short_scalar, and its long_scalar is a double).
  names = {'double_scalar', 'long_scalar', 'short_scalar'};
  devices = {tt, fix};
  r = velmora_read(devices, names);
  want = {'double', 'int32', 'int16'; 'API_AttrNotFound', 'double', 'API_AttrNotFound'}';
  check_equal('m attributes of n devices: m-by-n', size(r), [3 2]);
  for k = 1:numel(r)
    [j, d] = ind2sub([3 2], k);
    got = class(r(k).value);
    if ~isempty(r(k).error), got = strtok(r(k).error, ':'); end
    check_equal(sprintf('item (%d, %d) is %s of device %d', j, d, names{j}, d), {r(k).device, r(k).name, got}, ...
                {devices{d}, names{j}, want{j, d}});
  end
  % Two reads of 0.6 s each under a time-out of 1 s: read together they time out, so each is read
  % on its own.
  velmora_set_timeout(fix, 1000);
  r = velmora_read(fix, {'slow_a_ro', 'slow_b_ro'});
  velmora_set_timeout(fix, 3000);
  check_equal('items read together past the time-out are read one by one', {r.value, r.error}, {1, 2, '', ''});
  check_equal('datetime needs MATLAB', caught(@() velmora_read(tt, 'double_scalar', 'datetime')), 'velmora:no_datetime');
  check_equal('datetime needs MATLAB, checked before anything is read', ...
              caught(@() velmora_read(tt, {'no_such_a', 'no_such_b'}, 'datetime')), 'velmora:no_datetime');

  % ---- values in the device's type, both ways, converted by the engine ------------------------------
  echoes = {
    % command                 given                    comes back
    'DevShort',               7,                       int16(7)
    'DevLong',                -70000,                  int32(-70000)
    'DevUShort',              65535,                   uint16(65535)
    'DevULong',               4294967295,              uint32(4294967295)
    'DevULong64',             2^53,                    uint64(2^53)
    'DevLong64',              intmin('int64'),         intmin('int64')
    'DevFloat',               1.5,                     single(1.5)
    'DevDouble',              true,                    1
    'DevVarDoubleArray',      [true false],            [1 0]
    'DevBoolean',             true,                    true
    'DevBoolean',             0,                       false
    'DevVarShortArray',       [1; -2; 3],              int16([1 -2 3])
    'DevVarULongArray',       [0 4294967295],          uint32([0 4294967295])
    'DevShort',               int16(9),                int16(9)
    'devstring',              'text',                  'text'
    'DevVarStringArray',      {'a'; 'b'},              {'a', 'b'}
  };
  for k = 1:rows(echoes)
    [cmd, given, want] = echoes{k, :};
    check_equal(sprintf('%s(%s %s) in the device''s type', cmd, class(given), mat2str(size(given))), ...
                velmora_command(tt, cmd, given), want);
  end
  check_equal('a command without argument', velmora_command(tt, 'State'), 'RUNNING');
  check_equal('a command that returns nothing gives []', velmora_command(tt, 'DevVoid'), []);
  velmora_write(tt, 'long_scalar', 5);
  [~, ~, ~, w] = velmora_read(tt, 'long_scalar');
  check_equal('a double written to a DevLong attribute', w, int32(5));
  velmora_write(tt, {'short_scalar', 'Double_Scalar'}, {-7, 2.5});
  [~, ~, ~, w1] = velmora_read(tt, 'short_scalar');
  [~, ~, ~, w2] = velmora_read(tt, 'double_scalar');
  check_equal('two attributes written in one call', {w1, w2}, {int16(-7), 2.5});

  % ---- refused, with one identifier per kind: a value its type cannot hold, or an input the call
  % does not take; nothing is sent
  refused = {
    % call                                                         identifier
    @() velmora_command(tt, 'DevShort', 1.5),                      'velmora:invalid_value'
    @() velmora_command(tt, 'DevShort', 40000),                    'velmora:invalid_value'
    @() velmora_command(tt, 'DevLong', NaN),                       'velmora:invalid_value'
    @() velmora_command(tt, 'DevUShort', -1),                      'velmora:invalid_value'
    @() velmora_command(tt, 'DevULong', 2^32),                     'velmora:invalid_value'
    @() velmora_command(tt, 'DevFloat', 1e300),                    'velmora:invalid_value'
    @() velmora_command(tt, 'DevBoolean', 2),                      'velmora:invalid_value'
    @() velmora_command(tt, 'DevVarLongArray', [1 2.5 3]),         'velmora:invalid_value'
    @() velmora_command(tt, 'DevLong', 1 + 2i),                    'velmora:invalid_value'
    @() velmora_command(tt, 'DevVarDoubleArray', [1 + 2i 3]),      'velmora:invalid_value'
    @() velmora_write(tt, 'long_scalar', 2^31),                    'velmora:invalid_value'
    @() velmora_write(tt, {'short_scalar', 'long_scalar'}, {1, 0.5}), 'velmora:invalid_value'
    @() velmora_command(tt, 'DevLong', 'text'),                    'velmora:invalid_argument'
    @() velmora_command(tt, 'DevVoid', 1),                         'velmora:invalid_argument'
    @() velmora_command(tt, 'DevShort'),                           'velmora:invalid_argument'
    @() velmora_write(tt, 'short_scalar', int32(9)),               'velmora:invalid_argument'
    @() velmora_write(tt, 'short_spectrum', ones(2)),              'velmora:invalid_argument'
    @() velmora_write(tt, {'short_scalar', 'long_scalar'}, {1}),   'velmora:invalid_argument'
    @() velmora_write(tt, {'short_scalar', 'long_scalar'}, [1 2]), 'velmora:invalid_argument'
    % names: a char matrix would be read column by column as one name
    @() velmora_read(tt, ['sh'; 'or']),                            'velmora:invalid_argument'
    @() velmora_read(['ab'; 'cd'], 'short_scalar'),                'velmora:invalid_argument'
    @() velmora_status(['ab'; 'cd']),                              'velmora:invalid_argument'
    @() velmora_status(5),                                         'velmora:invalid_argument'
    @() velmora_command(tt, ['De'; 'vV']),                         'velmora:invalid_argument'
    @() velmora_write(tt, ['sh'; 'or'], 1),                        'velmora:invalid_argument'
    @() velmora_read(tt, {'short_scalar', 5}),                     'velmora:invalid_argument'
    @() velmora_read(tt, {'double_scalar', ['sh'; 'or']}),          'velmora:invalid_argument'
    % forms the engine's one-call path leaves to the functions' own checks
    @() velmora_read('', 'short_scalar'),                          'velmora:invalid_argument'
    @() velmora_write(tt, 'short_scalar', {1}),                    'velmora:invalid_argument'
    @() velmora_command(tt, 'DevShort', {1}),                      'velmora:invalid_argument'
    @() velmora_command(tt, 'DevShort', struct('a', 1)),           'velmora:invalid_argument'
    @() velmora_attribute_config(tt, 5),                           'velmora:invalid_argument'
    % counts, periods, depths and time-outs: real numbers; a time-out of at least 1 ms
    @() velmora_set_timeout(tt, '5'),                              'velmora:invalid_argument'
    @() velmora_set_timeout(tt, 0),                                'velmora:invalid_argument'
    @() velmora_set_timeout(tt, -5),                               'velmora:invalid_argument'
    @() velmora_set_timeout(tt, 0.5),                              'velmora:invalid_argument'
    @() velmora_set_timeout(tt, 3000 + 1i),                        'velmora:invalid_argument'
    @() velmora_set_timeout(tt, [1000 2000]),                      'velmora:invalid_argument'
    @() velmora_black_box(tt, {2}),                                'velmora:invalid_argument'
    @() velmora_black_box(tt, 2 + 1i),                             'velmora:invalid_argument'
    @() velmora_poll_attribute(tt, 'double_scalar', 100 + 1i),     'velmora:invalid_argument'
    @() velmora_attribute_history(tt, 'double_scalar', 2i),        'velmora:invalid_argument'
    @() velmora_command_history(tt, 'Status', 'x'),                'velmora:invalid_argument'
    @() velmora_black_box(tt, NaN),                                'velmora:invalid_argument'
    % options and sources
    @() velmora_read(tt, 'short_scalar', 'seconds'),               'velmora:invalid_argument'
    @() velmora_read(tt, 'short_scalar', 1),                       'velmora:invalid_argument'
    @() velmora_attribute_history(tt, 'double_scalar', 2, 'x'),    'velmora:invalid_argument'
    @() velmora_set_source(tt, 'somewhere'),                       'velmora:invalid_argument'
    @() velmora_set_source(tt, 5),                                 'velmora:invalid_argument'
    % properties: a name, never empty; values, texts only
    @() velmora_property(db, ''),                                  'velmora:invalid_argument'
    @() velmora_put_property(db, '', {'1'}),                       'velmora:invalid_argument'
    @() velmora_put_property(db, char(zeros(1, 0)), {'1'}),        'velmora:invalid_argument'
    @() velmora_delete_property(db, ''),                           'velmora:invalid_argument'
    @() velmora_properties(db, {'velmora_named_a', ''}),           'velmora:invalid_argument'
    @() velmora_delete_properties(db, {''}),                       'velmora:invalid_argument'
    @() velmora_put_properties(db, struct('name', '', 'value', {{'1'}})), 'velmora:invalid_argument'
    @() velmora_property(db, ['ab'; 'cd']),                        'velmora:invalid_argument'
    @() velmora_put_property(db, 'velmora_named_a', {1}),          'velmora:invalid_argument'
    @() velmora_put_property(db, 'velmora_named_a', {'a', 2}),     'velmora:invalid_argument'
    @() velmora_put_property(db, 'velmora_named_a', 7),            'velmora:invalid_argument'
    @() velmora_put_properties(db, struct('name', 'velmora_named_a', 'value', {{1}})), 'velmora:invalid_argument'
    @() velmora_put_properties(db, {'velmora_named_a'}),           'velmora:invalid_argument'
    % inputs missing or too many
    @() velmora_status(),                                          'velmora:invalid_argument'
    @() velmora_status(tt, 1),                                     'velmora:invalid_argument'
    @() velmora_read(tt),                                          'velmora:invalid_argument'
    @() velmora_read(tt, 'short_scalar', 'posix', 'x'),            'velmora:invalid_argument'
    @() velmora_write(tt, 'short_scalar'),                         'velmora:invalid_argument'
    @() velmora_command(tt),                                       'velmora:invalid_argument'
    @() velmora_command(tt, 'DevShort', 1, 2),                     'velmora:invalid_argument'
    @() velmora_attribute_history(tt, 'double_scalar'),            'velmora:invalid_argument'
    @() velmora_put_property(db, 'velmora_named_a'),               'velmora:invalid_argument'
    @() velmora_set_attribute_config(tt),                          'velmora:invalid_argument'
    @() velmora_version(1),                                        'velmora:invalid_argument'
  };
  [~, ~, ~, before] = velmora_read(tt, 'short_scalar');
  for k = 1:rows(refused)
    [call, id] = refused{k, :};
    [got, message] = caught(call);
    check_equal(sprintf('refused (case %d: %s)', k, func2str(call)), got, id);
    s = velmora_last_error();
    check(sprintf('and its stack is the last error (case %d: %s)', k, message), ...
          ~isempty(s) && ~isempty(strfind(message, s(1).desc)));
  end
  [~, ~, ~, after] = velmora_read(tt, 'short_scalar');
  check_equal('a refused list writes nothing', after, before);
  check('no property was written under an empty name', isempty(velmora(int16(40), db, char(zeros(1, 0))).value));

  % The functions' own refusals: the function's name first, what was given, the caller's inputs.
  messages = {
    @() velmora_status(),                      'velmora_status: 1 input expected, 0 given'
    @() velmora_read(tt, 'a', 'b', 'c'),       'velmora_read: 2 or 3 inputs expected, 4 given'
    @() velmora_read(tt, ['sh'; 'or']),        'velmora_read: the attribute name must be one text, not a 2-by-2 char'
    @() velmora_black_box(tt, 2 + 1i),         'velmora_black_box: the count must be a whole number, not a complex 1-by-1 double'
    @() velmora_set_timeout(tt, 0),            'velmora_set_timeout: the time-out must be 1 ms or more, not 0'
  };
  for k = 1:rows(messages)
    [~, message] = caught(messages{k, 1});
    check_equal(sprintf('message of a refusal (case %d)', k), message, messages{k, 2});
  end

  % ---- errors by identifier, with the device, the attribute or command and the device's words ------
  errors = {
    % call                                                  identifier                          message has
    @() velmora_read(tt, 'no_such_attribute'),              'velmora:API_AttrNotFound',         {tt, 'attribute no_such_attribute', 'is not a valid'}
    @() velmora_read(db, 'throw_exception'),                'velmora:exception_test',           {db, 'throw_exception', 'here is the exception you requested'}
    @() velmora_command(tt, 'NoSuchCommand'),               'velmora:command_not_found',        {tt, 'command NoSuchCommand', 'is not a valid'}
    @() velmora_write(fix, 'refused_w', 1),                 'velmora:VELMORA_Refused',          {fix, 'refused_w', 'writes refused on purpose'}
    @() velmora_status(nowhere),                            'velmora:API_CantConnectToDevice',  {nowhere}
    @() velmora_status('no/such/device'),                   'velmora:DB_DeviceNotDefined',      {'no/such/device'}
    @() velmora_black_box(tt, 0),                           'velmora:API_BlackBoxArgument',     {tt}
    @() velmora_set_source(tt, 3),                          'velmora:invalid_argument',         {tt, 'invalid source specified'}
  };
  for k = 1:rows(errors)
    [call, id, parts] = errors{k, :};
    [got, message] = caught(call);
    check_equal(sprintf('error identifier (case %d)', k), got, id);
    check(sprintf('error message names what failed (case %d: %s)', k, message), ...
          all(cellfun(@(p) ~isempty(strfind(message, p)), parts)));
  end

  % ---- errors come from the function called: its name heads the stack (MATLAB's "Error using"
  % line, Octave's "called from"), for its own refusals and for what the engine raised under it,
  % with the identifier and message the engine gave
  fails = {
    % call                                                  function                  identifier
    @() velmora_status(5),                                  'velmora_status',         'velmora:invalid_argument'
    @() velmora_read(tt, 5),                                'velmora_read',           'velmora:invalid_argument'
    @() velmora_put_property(db, '', {'1'}),                'velmora_put_property',   'velmora:invalid_argument'
    @() velmora_read(tt, 'no_such_attribute'),              'velmora_read',           'velmora:API_AttrNotFound'
    @() velmora_read(tt, 'no_such_attribute', 'posix'),     'velmora_read',           'velmora:API_AttrNotFound'
    @() velmora_write(fix, 'refused_w', 1),                 'velmora_write',          'velmora:VELMORA_Refused'
    @() velmora_write(tt, {'short_scalar'}, {1.5}),         'velmora_write',          'velmora:invalid_value'
    @() velmora_command(tt, 'NoSuchCommand'),               'velmora_command',        'velmora:command_not_found'
    @() velmora_command({tt, nowhere}, 'State'),            'velmora_command',        'velmora:API_CantConnectToDevice'
    @() velmora_property(tt, 'velmora_named_a'),            'velmora_property',       'velmora:API_NonDatabaseDevice'
    @() velmora_put_class_property(repmat('c', 1, 256), 'velmora_named_a', {'v'}), 'velmora_put_class_property', 'velmora:invalid_value'
  };
  for k = 1:rows(fails)
    [call, name, id] = fails{k, :};
    try
      call();
      err = struct('identifier', '', 'message', '', 'stack', struct('name', {}, 'file', {}));
    catch err
    end
    ok = strcmp(err.identifier, id) && ~isempty(err.stack) && strcmp(err.stack(1).name, name) && ...
         strcmp(err.stack(1).file, which(name));
    check(sprintf('%s raises %s from itself (%s)', func2str(call), id, strjoin({err.stack.name}, ' < ')), ok);
  end
  [~, message] = caught(@() velmora_read(tt, 'no_such_attribute'));
  s = velmora_last_error();
  check_equal('the message of an engine failure is the engine''s', message, ...
              sprintf('%s, attribute no_such_attribute: %s', tt, s(1).desc));
  [~, message] = caught(@() velmora_status(5));
  check_equal('and a refusal''s names the function', message, 'velmora_status: the device name must be text, not a 1-by-1 double');

  % ---- the last error: whichever came last, the engine's failure or the functions' refusal ----------
  caught(@() velmora_read(tt, 'no_such_attribute'));
  s = velmora_last_error();
  check_equal('the stack of an engine failure', {s.reason}, {'API_AttrNotFound'});
  check_equal('its fields as tag 1 gives them', fieldnames(s)', {'reason', 'desc', 'origin', 'severity', 'severity_str'});
  [~, message] = caught(@() velmora_status(['ab'; 'cd']));
  s = velmora_last_error();
  check_equal('a refusal after it is the last error', {s.reason, s.desc, s.origin, s.severity, s.severity_str}, ...
              {'invalid_argument', message, 'velmora_status', 1, 'Error'});
  velmora(int16(5), tt, 'no_such_attribute');
  check_equal('a failed call of the tag protocol does not change it', velmora_last_error().reason, 'invalid_argument');
  caught(@() velmora_command(tt, 'DevShort', 1.5));
  s = velmora_last_error();
  check_equal('an engine failure after a refusal is the last error', s(1).reason, 'invalid value');
  caught(@() velmora_read(tt, 'x', 'seconds'));
  velmora_status(tt);
  check_equal('a call that succeeds after a refusal leaves no error', size(velmora_last_error()), [1 0]);
  caught(@() velmora_read(tt, 'no_such_attribute'));
  velmora_read(tt, {'no_such_attribute'});
  check_equal('so does one after a failure (items that fail included)', size(velmora_last_error()), [1 0]);
  % The refusal is the engine's last failure, its text as the error's, whatever characters it holds.
  [~, message] = caught(@() velmora_read(tt, 'x', 'sécondes'));
  s = velmora_last_error();
  check_equal('a refusal''s text crosses to the engine and back unchanged', {s.desc}, {message});
  addpath(fullfile(mdir, 'private'));
  check_equal('and the engine''s error code says the last call failed', velmora_engine('error_code'), -1);
  rmpath(fullfile(mdir, 'private'));

  % ---- MATLAB strings: the conversion, with the stand-in string class (lib/string.m) --------------
  addpath(fullfile(mdir, 'private'));
  strings = {
    % given                                                 converted
    string('sys/tg_test/1'),                                'sys/tg_test/1'
    string({'a', 'b'; 'c', 'd'}),                           {'a', 'b'; 'c', 'd'}
    string(cell(1, 0)),                                     cell(1, 0)
    {string('a'), 'b', 3},                                  {'a', 'b', 3}
    {{string('deep')}},                                     {{'deep'}}
    struct('lvalue', 1, 'svalue', string({'x', 'y'})),      struct('lvalue', 1, 'svalue', {{'x', 'y'}})
    struct('unit', {string('mm'), 'cm'}),                   struct('unit', {'mm', 'cm'})
    struct('unit', {'cm', string('mm')}),                   struct('unit', {'cm', 'mm'})
    'already text',                                         'already text'
    {'a', 'b'},                                             {'a', 'b'}
    int16(5),                                               int16(5)
  };
  for k = 1:rows(strings)
    check_equal(sprintf('string conversion (case %d)', k), plain(strings{k, 1}), strings{k, 2});
  end
  rmpath(fullfile(mdir, 'private'));

  % ---- one decision of a read's form, the engine's: each form given as char (the engine's one call
  % takes it) reads what it reads given as strings (the function converts them and asks again), the
  % same items in the same shape, failing alike (a failure's text may tell the time of the last try);
  % the fixture's values are fixed
  why = @(r) cellfun(@(e) strtok(e, ':'), {r.error}, 'UniformOutput', false);
  forms = {
    % devices                 attributes                                   option
    fix,                      'valid_scalar',                              {}
    fix,                      {'valid_scalar', 'alarm_scalar'},            {}
    fix,                      {'valid_scalar'; 'alarm_scalar'; 'nothing'}, {'posix'}
    fix,                      cell(0, 1),                                  {}
    {fix; nowhere},           'valid_scalar',                              {}
    {fix, tt},                {'valid_scalar'; 'alarm_scalar'},            {'datenum'}
    'test/velmora/*',         'valid_scalar',                              {}
  };
  addpath(fullfile(mdir, 'private'));
  for k = 1:rows(forms)
    [d, a, option] = forms{k, :};
    by_engine = velmora_read(d, a, option{:});
    by_function = velmora_read(string(d), string(a), option{:});
    if isstruct(by_engine)
      same = isequal(size(by_engine), size(by_function)) && ...
             isequal({by_engine.device; by_engine.name; by_engine.value}, ...
                     {by_function.device; by_function.name; by_function.value}) && ...
             isequal(why(by_engine), why(by_function));
    else
      same = isequal(by_engine, by_function);
    end
    check(sprintf('the engine''s form and the function''s path read alike (case %d)', k), same);
    [~, message] = caught(@() velmora_engine('read', d, a, option{:}));
    check(sprintf('and the engine''s one call takes it (case %d: %s)', k, message), ...
          isempty(strfind(message, 'another form')));
  end
  rmpath(fullfile(mdir, 'private'));

  % ---- the engine keeps each device's own types: one name, two devices, two types ------------------
  % TangoTest's long_scalar is a DevLong, the fixture's a DevDouble; TangoTest's DevDouble command
  % takes a double, the fixture's a DevString. Each call after the first finds the types kept.
  for round = 1:2
    check_equal(sprintf('2.5 to the fixture''s DevDouble (round %d)', round), caught(@() velmora_write(fix, 'long_scalar', 2.5)), '');
    check_equal(sprintf('2.5 refused by TangoTest''s DevLong (round %d)', round), ...
                caught(@() velmora_write(tt, 'long_scalar', 2.5)), 'velmora:invalid_value');
    velmora_write(tt, 'long_scalar', 3);
    [~, ~, ~, w] = velmora_read(tt, 'long_scalar');
    check_equal(sprintf('3 written as TangoTest''s DevLong (round %d)', round), w, int32(3));
  end
  % Written to both in one call, in either order, each value made as its own device declares it.
  both = {fix, tt};
  for order = {[1 2], [2 1]}
    r = velmora_write(both(order{1}), 'long_scalar', 2.5);
    errors = {r.error};
    errors = errors(order{1});
    check(sprintf('2.5 to the fixture and TangoTest in one call (fixture %d of 2): taken by the fixture, refused by TangoTest (%s)', ...
                  find(order{1} == 1), strjoin(errors, ' | ')), ...
          isempty(errors{1}) && strncmp(errors{2}, 'invalid_value: 2.5 does not fit in int32', 40));
  end
  [~, ~, ~, w] = velmora_read(fix, 'long_scalar');
  check_equal('the fixture holds 2.5', w, 2.5);
  check_equal('TangoTest''s DevDouble takes a double', velmora_command(tt, 'DevDouble', 2.5), 2.5);
  check_equal('the fixture''s takes a text', caught(@() velmora_command(fix, 'DevDouble', 'text')), '');
  check_equal('and refuses a double', caught(@() velmora_command(fix, 'DevDouble', 2.5)), 'velmora:invalid_argument');
  check_equal('TangoTest''s still refuses a text', caught(@() velmora_command(tt, 'DevDouble', 'text')), 'velmora:invalid_argument');

  % ---- a call that fails is sent once: the function goes on to its own path only from a form the
  % engine's one call does not take (the device's black box shows this process's requests since
  % a read of a marker attribute)
  once = {
    % call                                            device  marker           request
    @() velmora_read(tt, 'throw_exception'),          tt,     'short_scalar_ro', '(throw_exception)'
    @() velmora_write(fix, 'refused_w', 1),           fix,    'valid_scalar',    '(refused_w)'
    @() velmora_command(fix, 'AlwaysFails'),          fix,    'valid_scalar',    '(cmd = AlwaysFails)'
  };
  for k = 1:rows(once)
    [call, dev, marker, request] = once{k, :};
    velmora_read(dev, marker);
    id = caught(call);
    check_equal(sprintf('%s fails (%s) and is sent once', func2str(call), id), sent_since(dev, marker, request), 1);
  end

  % ---- the other functions once each ---------------------------------------------------------------
  velmora_open(tt);
  check_equal('velmora_attributes as tag 25', velmora_attributes(tt), velmora(int16(25), tt));
  list = velmora_commands(tt);
  tag = velmora(int16(18), tt);
  check_equal('velmora_commands as tag 18', {list.cmd_name}, {tag.cmd_name});
  check_equal('with the engine''s types', list(strcmp({list.cmd_name}, 'DevLong64')).in_type, '1-by-1 int64');
  check_equal('velmora_command_info as tag 19', velmora_command_info(tt, 'DevLong'), velmora(int16(19), tt, 'DevLong'));
  c = velmora_attribute_config(tt, 'double_scalar');
  check_equal('velmora_attribute_config of one name', c.name, 'double_scalar');
  check_equal('velmora_status', velmora_status(tt), velmora(int16(9), tt));
  [name, code] = velmora_state(tt);
  s = velmora(int16(12), tt);
  check_equal('velmora_state', {name, code}, {s.name, s.value});
  check_equal('velmora_info', velmora_info(tt), velmora(int16(11), tt));
  check('velmora_ping', velmora_ping(tt) > 0);
  check_equal('velmora_description', velmora_description(tt), velmora(int16(13), tt));
  check_equal('velmora_admin_name', velmora_admin_name(tt), velmora(int16(14), tt));
  check_equal('velmora_black_box of 2', size(velmora_black_box(tt, 2)), [1 2]);
  check_equal('velmora_idl_version', velmora_idl_version(tt), velmora(int16(36), tt));
  theirs = velmora(int16(21), tt);
  velmora_set_timeout(tt, 2500);
  check_equal('velmora_timeout', velmora_timeout(tt), 2500);
  check_equal('the tag protocol''s time-out is its own', velmora(int16(21), tt), theirs);
  velmora_set_source(tt, 'DEVICE');
  [name, code] = velmora_source(tt);
  check_equal('velmora_source', {name, code}, {'Device', 0});
  velmora_close(tt);
  check_equal('velmora_close forgets the settings', velmora_timeout(tt), 3000);
  velmora_set_timeout(fix, 2000);
  velmora_close('*');
  check_equal('velmora_close(''*'') closes every device', velmora_timeout(fix), 3000);
  velmora_poll_attribute(tt, 'double_scalar', 200);
  velmora_poll_command(tt, 'Status', 200);
  stop = onCleanup(@() stop_polling(tt));
  check('velmora_is_attribute_polled', velmora_is_attribute_polled(tt, 'double_scalar'));
  check('velmora_is_command_polled', velmora_is_command_polled(tt, 'Status'));
  check_equal('velmora_attribute_poll_period', velmora_attribute_poll_period(tt, 'double_scalar'), 200);
  check_equal('velmora_command_poll_period', velmora_command_poll_period(tt, 'Status'), 200);
  ps = velmora_polling_status(tt);
  check('velmora_polling_status', any(strcmp({ps.ob}, 'Polled attribute name = double_scalar')) && ...
        any(strcmp({ps.ob}, 'Polled command name = Status')));
  pause(0.8);
  h = velmora_attribute_history(tt, 'double_scalar', 2);
  check_equal('velmora_attribute_history: entries shaped as values read', {size(h), fieldnames(h)'}, ...
              {[1 2], {'time', 'value', 'quality', 'error'}});
  check('each with its value, quality, date number and no error', all(arrayfun(@(e) isa(e.value, 'double') && ...
        isscalar(e.value) && strcmp(e.quality, 'VALID') && isempty(e.error), h)) && h(1).time <= h(2).time);
  hp = velmora_attribute_history(tt, 'double_scalar', 2, 'posix');
  check('its times as seconds since 1970', all(abs([hp.time] - time()) < 3600));
  h = velmora_command_history(tt, 'Status', 2);
  check_equal('velmora_command_history', {size(h), fieldnames(h)', class(h(1).value)}, ...
              {[1 2], {'time', 'value', 'error'}, 'char'});
  check_equal('a history that is not polled', caught(@() velmora_command_history(tt, 'DevVoid', 2)), 'velmora:API_CmdNotPolled');
  velmora_stop_poll_attribute(tt, 'double_scalar');
  velmora_stop_poll_command(tt, 'Status');
  check('stopped', ~velmora_is_attribute_polled(tt, 'double_scalar') && ~velmora_is_command_polled(tt, 'Status'));
  clear stop
  velmora_put_property(db, 'velmora_named_a', {'1', 'two'});
  velmora_put_properties(db, struct('name', 'velmora_named_b', 'value', 'x'));
  check_equal('velmora_property', velmora_property(db, 'velmora_named_a'), {'1', 'two'});
  p = velmora_properties(db, {'velmora_named_a', 'VELMORA_NAMED_B'});
  check_equal('velmora_properties', {p.name; p.value}, {'velmora_named_a', 'VELMORA_NAMED_B'; {'1', 'two'}, {'x'}});
  velmora_put_property(db, 'velmora_named_a', {});
  check_equal('{} leaves a property without values', velmora_property(db, 'velmora_named_a'), cell(1, 0));
  check_equal('an empty list of names asks nothing', size(velmora_properties(db, {})), [1 0]);
  velmora_delete_property(db, 'velmora_named_a');
  velmora_delete_properties(db, 'velmora_named_b');
  p = velmora_properties(db, 'velmora_named_b');
  check_equal('a missing property: the same empty value from each function', ...
              {velmora_property(db, 'velmora_named_a'), p.value}, {cell(1, 0), cell(1, 0)});
  v = velmora_version();
  check_equal('velmora_version', {v.gateway, v.interface}, {'1.1.0', '2.1.1'});
  c = velmora_attribute_config(db, 'double_scalar');
  velmora_set_attribute_config(db, c);
  check_equal('velmora_set_attribute_config takes what velmora_attribute_config gave', size(velmora_last_error()), [1 0]);

  % The two MEX files share the process's Tango library: clearing one leaves the other's open
  % devices working, and the last one to go ends the library.
  tt = getenv('VELMORA_TT_NODB');
  velmora_read(tt, 'double_scalar');
  velmora(int16(5), tt, 'double_scalar');
  clear velmora
  [id, message] = caught(@() velmora_read(tt, 'double_scalar'));
  check(sprintf('after clear velmora the functions read on (%s)', message), isempty(id));
  clear functions
  r = velmora(int16(5), tt, 'double_scalar');
  check('after clear functions velmora reads on', isequal(velmora(int16(0)), 0) && isstruct(r));
end

function n = sent_since(dev, marker, request)
  % How many of this process's requests naming `request` the device had since its newest read of
  % `marker` from here.
  mine = sprintf('PID %d)', getpid());
  box = velmora_black_box(dev, 20);
  n = 0;
  for k = 1:numel(box)
    if isempty(strfind(box{k}, mine)), continue; end
    if ~isempty(strfind(box{k}, ['(' marker ')'])), return; end
    n = n + ~isempty(strfind(box{k}, request));
  end
  n = -1;  % the marker is not among them
end

function stop_polling(dev)
  velmora(int16(33), dev, 'double_scalar');
  velmora(int16(32), dev, 'Status');
end
