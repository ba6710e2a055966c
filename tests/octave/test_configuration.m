function test_configuration()
  % Attribute configuration through tags 15 and 16. Reading is checked field by field against PyTango on
  % TangoTest without database; changes are made on the database-mode TangoTest (a server without a
  % database dies on set_attribute_config), seen by PyTango, and undone.
  dev = getenv('VELMORA_TT_NODB');
  fix = getenv('VELMORA_FIX_NODB');
  db = getenv('VELMORA_TT_DB');
  check('the devices are named', ~isempty(dev) && ~isempty(fix) && ~isempty(db));
  fields = {'name', 'writable', 'writable_str', 'data_format', 'data_format_str', 'data_type', ...
            'data_type_str', 'max_m', 'max_n', 'description', 'label', 'unit', 'standard_unit', ...
            'display_unit', 'format', 'min_value', 'max_value', 'min_alarm', 'max_alarm', ...
            'writable_attr_name', 'extensions', 'disp_level'};
  texts = {'description', 'label', 'unit', 'standard_unit', 'display_unit', 'format', 'min_value', ...
           'max_value', 'min_alarm', 'max_alarm', 'writable_attr_name'};

  % Every field against PyTango's get_attribute_config, for one attribute of each format and kind.
  names = {'double_spectrum', 'short_scalar_ro', 'long_image_ro', 'string_image_ro', 'string_scalar', ...
           'float_scalar', 'double_scalar_w'};
  want = {
    % writable          format            data_type_str                   max_m, max_n from
    'RW',   1, 'Spectrum', '1-by-n double',              'spectrum'
    'RO',   0, 'Scalar',   '1-by-1 int16',               'scalar'
    'RO',   2, 'Image',    'm-by-n int32',               'image'
    'RO',   2, 'Image',    'm-by-n cell{1-by-n char}',   'image'
    'RW',   0, 'Scalar',   '1-by-n char',                'scalar'
    'RW',   0, 'Scalar',   'not supported',              'scalar'
    'WO',   0, 'Scalar',   '1-by-1 double',              'scalar'
  };
  lines = {['for n in (' sprintf('"%s", ', names{:}) '):']
           '    c = d.get_attribute_config(n)'};
  lines = [lines; cellfun(@(f) sprintf('    out(n + "_%s", c.%s)', f, f), ...
                          [texts {'writable', 'data_format', 'data_type', 'max_dim_x', 'max_dim_y', 'disp_level', 'extensions'}], ...
                          'UniformOutput', false)'];
  lines = strrep(lines, 'c.writable)', 'int(c.writable))');
  lines = strrep(lines, 'c.data_format)', 'int(c.data_format))');
  lines = strrep(lines, 'c.data_type)', 'int(c.data_type))');
  lines = strrep(lines, 'c.disp_level)', 'int(c.disp_level))');
  p = peer_values(dev, lines);

  c = velmora(int16(15), dev, names);
  check_ok('configuration of seven attributes');
  check_equal('configuration: fields in order', fieldnames(c)', fields);
  check_equal('configuration: one element per name, in a row', size(c), [1 numel(names)]);
  for k = 1:min(numel(c), numel(names))
    n = names{k};
    got = c(k);
    check_equal([n ': name'], got.name, n);
    for f = texts
      check_equal([n ': ' f{1}], got.(f{1}), row(p.([n '_' f{1}])));
    end
    [ws, fmt, fs, shape, rule] = want{k, :};
    check_equal([n ': writable as PyTango has it'], {got.writable, got.writable_str}, {p.([n '_writable']), ws});
    check_equal([n ': format'], {got.data_format, got.data_format_str}, {fmt, fs});
    check_equal([n ': format as PyTango has it'], got.data_format, p.([n '_data_format']));
    check_equal([n ': type'], {got.data_type, got.data_type_str}, {p.([n '_data_type']), shape});
    switch rule
      case 'scalar',   sizes = [1 1];
      case 'spectrum', sizes = [1 p.([n '_max_dim_x'])];
      case 'image',    sizes = [p.([n '_max_dim_x']) p.([n '_max_dim_y'])];
    end
    check_equal([n ': max_m and max_n'], [got.max_m got.max_n], sizes);
    check_equal([n ': display level'], got.disp_level, p.([n '_disp_level']));
    check_equal([n ': no extensions (TangoTest has none)'], got.extensions, []);
  end

  % The fixture's images are 3 wide and 2 high: the maximum in x comes first.
  c = velmora(int16(15), fix, {'double_image_ro'});
  check_equal('non-square image: max_m is the maximum in x', [c.max_m c.max_n], [3 2]);

  % Refusals of the name list, and the device's own refusal of a name it does not have.
  r = velmora(int16(15), dev, 'double_spectrum');
  check_failed('a bare name is not a list', r, {'invalid argument specified', 'invalid argin specified'}, ...
               {'1-by-n cell array expected', 'invalid attribute list specified (wrong type or dims)'});
  r = velmora(int16(15), dev, {'double_spectrum'; 'short_scalar'});
  check_failed('a column of names is not a list', r, {'invalid argument specified', 'invalid argin specified'});
  r = velmora(int16(15), dev, {'double_spectrum', 5});
  check_failed('a number in the list', r, {'internal error'}, {'unexpected cell content (string expected)'});
  r = velmora(int16(15), dev, {'double_spectrum', 'no_such_attribute'});
  check_failed('an unknown name is the device''s to refuse', r, {'*', 'get_attr_config failed'}, ...
               {['failed to execute get_attr_config on device ' dev]});
  r = velmora(int16(15), 'tango://127.0.0.1:1/nothing/here/1#dbase=no', {'x'});
  check_failed('a device that cannot be opened', r, {'*', 'com. error'});

  % ---- changes, on the database-mode device ------------------------------------------------------
  attrs = {'double_scalar', 'long_spectrum'};
  original = velmora(int16(15), db, attrs);
  check_ok('configuration read in database mode');
  restore = onCleanup(@() velmora(int16(16), db, original));
  velmora(int16(16), db, original);
  check_ok('the configuration read is taken back unchanged (empty texts included)');

  changed = original;
  changed(1).description = 'set through Velmora';
  changed(1).unit = 'mm';
  changed(1).format = '%8.3f';
  changed(1).min_value = '-1e6';
  changed(1).max_value = '1e6';
  changed(1).min_alarm = '-5e5';
  changed(1).max_alarm = '5e5';
  changed(2).label = 'a long spectrum';
  velmora(int16(16), db, changed);
  check_ok('a changed configuration is sent');
  seen = peer_values(db, {
    'c = d.get_attribute_config("double_scalar")'
    'out("got", [c.description, c.unit, c.format, c.min_value, c.max_value, c.min_alarm, c.max_alarm])'
    'out("label", d.get_attribute_config("long_spectrum").label)'
  });
  check_equal('PyTango sees the change', seen.got, {'set through Velmora', 'mm', '%8.3f', '-1e6', '1e6', '-5e5', '5e5'});
  check_equal('PyTango sees the second element''s change', seen.label, 'a long spectrum');
  back = velmora(int16(15), db, attrs);
  check_equal('tag 15 reads the change back', {back(1).unit, back(2).label}, {'mm', 'a long spectrum'});

  % An alarm level below the value makes the next read report ALARM, here and in PyTango.
  low = original(1);
  low.max_alarm = '-1e9';
  velmora(int16(16), db, low);
  check_ok('an alarm level below the value is sent');
  a = velmora(int16(5), db, 'double_scalar');
  check_equal('the next read is ALARM', {a.quality, a.quality_str}, {-2, 'ALARM'});
  q = peer_values(db, {'out("quality", str(d.read_attribute("double_scalar").quality))'});
  check_equal('PyTango reads ALARM too', q.quality, 'ATTR_ALARM');

  % One element refused: nothing is sent, not even the good one before it.
  bad = changed;
  bad(1).description = 'never sent';
  cases = {
    % spoilt                                                description
    set2(bad, 'label', ''),                                 '1-by-n char array expected for field ''label'''
    set2(bad, 'unit', 5),                                   '1-by-n char array expected for field ''unit'''
    set2(bad, 'format', ['ab'; 'cd']),                      '1-by-n char array expected for field ''format'''
    set2(bad, 'extensions', 7),                             '1-by-n cell array expected for field ''extensions'''
    rmfield(bad, 'max_alarm'),                              'struct should contain a field named ''max_alarm'''
  };
  for k = 1:rows(cases)
    [two, desc] = cases{k, :};
    r = velmora(int16(16), db, two);
    check_failed(sprintf('a refused element (%s)', desc), r, {'invalid argin specified'}, {desc});
  end
  two = bad;
  two(2).extensions = {'x', 3};
  r = velmora(int16(16), db, two);
  check_failed('an extension that is not text', r, {'internal error'}, {'unexpected cell content (string expected)'});
  r = velmora(int16(16), db, {original(1)});
  check_failed('a cell is not a configuration list', r, {'invalid argument specified', 'invalid argin specified'}, ...
               {'1-by-n struct array expected', 'invalid attribute list specified (wrong type or dims)'});
  r = velmora(int16(16), db, [original(1); original(2)]);
  check_failed('a column of configurations is not a list', r, {'invalid argument specified', 'invalid argin specified'});
  seen = peer_values(db, {'out("description", d.get_attribute_config("double_scalar").description)'});
  check_equal('nothing refused reached the device', seen.description, original(1).description);

  % Extensions given as a 1-by-0 cell, or not at all, send none.
  none = original(1);
  none.extensions = cell(1, 0);
  velmora(int16(16), db, none);
  check_ok('a 1-by-0 cell of extensions');
  velmora(int16(16), db, rmfield(original(1), 'extensions'));
  check_ok('no extensions field');

  clear restore
  seen = peer_values(db, {'c = d.get_attribute_config("double_scalar")', ...
                          'out("got", [c.description, c.unit, c.max_alarm])'});
  check_equal('the configuration is as it was', seen.got, {original(1).description, original(1).unit, original(1).max_alarm});
  a = velmora(int16(5), db, 'double_scalar');
  check_equal('and reads are valid again', a.quality_str, 'VALID');

  refused_configuration(db);
  whole_or_nothing(db, getenv('VELMORA_FIX_DB'));
end

function refused_configuration(db)
  % A configuration the device refuses leaves the device as it was, as tag 15 and PyTango see it,
  % and a valid one is taken afterwards, from PyTango and from tag 16. On long_scalar, which nothing
  % else here changes; put back as it was.
  original = velmora(int16(15), db, {'long_scalar'});
  restore = onCleanup(@() velmora(int16(16), db, original));
  kept = {'description', 'min_value', 'max_alarm'};
  peer_kept = {'c = d.get_attribute_config_ex(["long_scalar"])[0]'
               'out("kept", [c.description, c.min_value, c.alarms.max_alarm])'};
  before = peer_values(db, peer_kept);
  check_equal('PyTango reads what tag 15 reads', before.kept, cellfun(@(f) original.(f), kept, 'UniformOutput', false));
  cases = {'min_value', 'twelve', '-12'
           'max_alarm', 'abc',    '1200'};
  for k = 1:rows(cases)
    [field, wrong, right] = cases{k, :};
    bad = original;
    bad.description = 'refused through Velmora';
    bad.(field) = wrong;
    r = velmora(int16(16), db, bad);
    check_failed(sprintf('%s ''%s'' is refused', field, wrong), r, {'*', 'set_attr_config failed'}, ...
                 {['failed to execute set_attr_config on device ' db]});
    s = velmora(int16(1));
    check(sprintf('%s ''%s'': the device says why (API_AttrOptProp)', field, wrong), any(strcmp({s.reason}, 'API_AttrOptProp')));
    now = velmora(int16(15), db, {'long_scalar'});
    check_equal(sprintf('%s ''%s'': tag 15 reads the configuration as it was', field, wrong), ...
                cellfun(@(f) now.(f), kept, 'UniformOutput', false), cellfun(@(f) original.(f), kept, 'UniformOutput', false));
    seen = peer_values(db, peer_kept);
    check_equal(sprintf('%s ''%s'': PyTango reads it as it was', field, wrong), seen.kept, before.kept);

    q = peer_values(db, {'c = d.get_attribute_config_ex(["long_scalar"])[0]'
                         'c.description = "valid, from PyTango"'
                         'd.set_attribute_config(c)'
                         'out("description", d.get_attribute_config_ex(["long_scalar"])[0].description)'});
    check_equal(sprintf('after %s ''%s'': PyTango''s valid configuration is taken', field, wrong), q.description, 'valid, from PyTango');
    good = original;
    good.description = 'valid, through Velmora';
    good.(field) = right;
    velmora(int16(16), db, good);
    check_ok(sprintf('after %s ''%s'': a valid configuration through tag 16', field, wrong));
    seen = peer_values(db, {'c = d.get_attribute_config_ex(["long_scalar"])[0]'
                            'out("got", [c.description, c.min_value, c.alarms.max_alarm])'});
    want = before.kept;
    want{1} = good.description;
    want{strcmp(kept, field)} = right;
    check_equal(sprintf('%s ''%s'' then valid: PyTango reads the valid one', field, wrong), seen.got, want);
    velmora(int16(16), db, original);
    check_ok(sprintf('after %s: the original configuration back', field));
  end
  clear restore
  seen = peer_values(db, peer_kept);
  check_equal('long_scalar is as it was', seen.kept, before.kept);
end

function whole_or_nothing(db, fix)
  % velmora_set_attribute_config applies a list whole or not at all. The device applies a list one
  % configuration after another and keeps those before the one it refuses; the function puts them
  % back and says so. PyTango checks every text and alarm of each attribute, and what the database
  % holds of them, against what it read first. Tag 16 keeps its own answer. On the fixture, whose
  % RefuseConfigs makes the putting back fail, the error says which attribute stays changed.
  mdir = fullfile(fileparts(mfilename('fullpath')), '..', '..', 'mfiles');
  addpath(mdir);
  attrs = {'double_scalar', 'long_scalar', 'short_scalar'};
  original = velmora_attribute_config(db, attrs);
  restore = onCleanup(@() velmora_set_attribute_config(db, original));
  first = peer_values(db, seen_lines(attrs));
  changed = original;
  changed(1).unit = 'mm';
  changed(1).format = '%5.1f';
  changed(1).description = 'changed, then put back';
  changed(2).min_value = 'twelve';          % refused: not a number
  changed(2).unit = 'kept only if refused texts stayed';
  changed(3).label = 'a short';
  changed(3).max_alarm = '100';
  put_back = '; the attributes before it were put back as they were';
  cases = {
    % order of the list   what the error adds
    [1 2 3],              [put_back ' (double_scalar)']
    [2 1 3],              '; nothing was changed'
    [1 3 2],              [put_back ' (double_scalar, short_scalar)']
  };
  for k = 1:rows(cases)
    [order, said] = cases{k, :};
    what = sprintf('refused %s of three', {'first', 'second', 'third'}{find(order == 2)});
    [id, message] = caught(@() velmora_set_attribute_config(db, changed(order)));
    check_equal([what ': the device''s reason, its own line only'], id, 'velmora:API_AttrOptProp');
    check(sprintf('%s: the error says what became of the others (%s)', what, message), ends_with(message, said));
    now = peer_values(db, seen_lines(attrs));
    check_equal([what ': PyTango reads every attribute as before'], now, first);
  end

  % Tag 16 answers as it always has: the device's reason as the device gave it.
  velmora(int16(16), db, changed);
  s = velmora(int16(1));
  check_equal('tag 16: the device''s reason with its lines', s(1).reason, ...
              sprintf('API_AttrOptProp\nAll previous attribute(s) have been successfully updated\nAll remaining attribute(s) have not been updated'));
  velmora(int16(16), db, original);
  check_ok('tag 16: the original configuration back');
  clear restore
  check_equal('TangoTest is as it was', peer_values(db, seen_lines(attrs)), first);

  % Putting back that fails: the fixture lets the list through, then refuses every change.
  names = {'kept_w', 'counter_rw'};
  was = velmora_attribute_config(fix, names);
  back = onCleanup(@() fixture_back(fix, was));
  before = peer_values(fix, seen_lines(names));
  two = was;
  two(1).unit = 'mm';
  two(2).min_value = 'twelve';
  velmora_command(fix, 'RefuseConfigs', 1);
  [id, message] = caught(@() velmora_set_attribute_config(fix, two));
  check_equal('putting back refused: the device''s reason', id, 'velmora:API_AttrOptProp');
  check(sprintf('putting back refused: the error says so (%s)', message), ...
        ends_with(message, '; putting back kept_w failed: configuration changes refused on purpose'));
  velmora_command(fix, 'RefuseConfigs', -1);
  now = peer_values(fix, seen_lines(names));
  check_equal('and kept_w is as the error says, changed', now.kept_w{3}, 'mm');
  clear back
  check_equal('the fixture is as it was', peer_values(fix, seen_lines(names)), before);
end

function lines = seen_lines(attrs)
  % PyTango lines giving, for each attribute, every text and alarm a configuration sends, and what
  % the database holds of the attributes' properties.
  lines = {sprintf('names = [%s]', strjoin(strcat('"', attrs, '"'), ', '))
           'for c in d.get_attribute_config_ex(names):'
           ['    out(c.name, [c.description, c.label, c.unit, c.standard_unit, c.display_unit, c.format, ' ...
            'c.min_value, c.max_value, c.alarms.min_alarm, c.alarms.max_alarm] + list(c.extensions))']
           'p = tango.Database().get_device_attribute_property(d.dev_name(), names)'
           'out("stored", sorted("%s.%s=%s" % (a, k, ",".join(v)) for a in p for k, v in p[a].items()))'};
end

function fixture_back(fix, was)
  velmora_command(fix, 'RefuseConfigs', -1);
  velmora_set_attribute_config(fix, was);
end

function ok = ends_with(text, tail)
  ok = numel(text) >= numel(tail) && strcmp(text(end - numel(tail) + 1:end), tail);
end

function s = set2(s, field, value)
  % The configuration list with element 2's field replaced.
  s(2).(field) = value;
end

function t = row(t)
  % PyTango's texts as tag 15 gives them: an empty one is a 1-by-0 char row.
  if isempty(t), t = char(zeros(1, 0)); end
end
