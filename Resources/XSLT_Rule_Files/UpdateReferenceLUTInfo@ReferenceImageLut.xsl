<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sets one value of a reference channel's look-up table (its LUT document).
  "planeName" "data" sets the table text "lut:data"; "name", "resolution"
  and "linear" ("0" is stored "false", "1" "true", any other value empty)
  are children of the table; the other names set a display value of
  the plane "planeName" (the last of repeated planes; "all", "red",
  "green", "blue" or "alpha"). Elements and planes the document lacks are
  inserted where the generator writes them. Any other name, or an
  unknown plane, changes nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:lut="http://www.vordal.org/zem/model/lut"
    exclude-result-prefixes="external lut">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:variable name="name" select="string(external:GetAdditionalInformation_writer('propertyName', '0', '0'))"/>
  <xsl:variable name="plane" select="string(external:GetAdditionalInformation_writer('planeName', '0', '0'))"/>
  <xsl:variable name="count" select="number(string(external:GetAdditionalInformation_writer('valueSize', '0', '0')))"/>
  <xsl:variable name="value" select="string(external:GetAdditionalInformation_writer('propertyValue', '0', '0'))"/>

  <!-- The builder's order of the table's and of a plane's children. -->
  <xsl:variable name="tableOrder" select="'|name|resolution|linear|all|red|green|blue|alpha|data|'"/>
  <xsl:variable name="planeOrder"
      select="'|intensity|contrast|gamma|highlight|highlightPercent|highlightHighResolutionPercent|shadow|shadowPercent|shadowHighResolutionPercent|'"/>

  <xsl:variable name="knownPlane" select="contains('|all|red|green|blue|alpha|', concat('|', $plane, '|')) and $plane != ''"/>
  <xsl:variable name="tableLeaf"
      select="substring-before(substring-after('|name=name|resolution=resolution|linear=linear|', concat('|', $name, '=')), '|')"/>
  <xsl:variable name="planeLeaf"
      select="substring-before(substring-after('|intensity=intensity|contrast=contrast|gamma=gamma|highlight=highlight|highlightPercent=highlightPercent|shadow=shadow|shadowPercent=shadowPercent|', concat('|', $name, '=')), '|')"/>
  <!-- What the edit changes: "data", "table", "plane" or "". -->
  <xsl:variable name="edit">
    <xsl:if test="$count &gt;= 1">
      <xsl:choose>
        <xsl:when test="$plane = 'data'">data</xsl:when>
        <xsl:when test="$tableLeaf != ''">table</xsl:when>
        <xsl:when test="$knownPlane and $planeLeaf != ''">plane</xsl:when>
      </xsl:choose>
    </xsl:if>
  </xsl:variable>

  <xsl:template match="/lut:LUT">
    <xsl:choose>
      <xsl:when test="$edit = 'data'">
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="'data'"/>
          <xsl:with-param name="order" select="$tableOrder"/>
          <xsl:with-param name="new"><lut:data><xsl:value-of select="$value"/></lut:data></xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$edit = 'table'">
        <xsl:call-template name="set-leaf">
          <xsl:with-param name="leaf" select="$tableLeaf"/>
          <xsl:with-param name="order" select="$tableOrder"/>
          <xsl:with-param name="new">
            <xsl:element name="lut:{$tableLeaf}">
              <xsl:choose>
                <xsl:when test="$tableLeaf != 'linear'"><xsl:value-of select="$value"/></xsl:when>
                <xsl:when test="$value = '0'">false</xsl:when>
                <xsl:when test="$value = '1'">true</xsl:when>
              </xsl:choose>
            </xsl:element>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$edit != ''">
        <xsl:variable name="existing" select="*[local-name() = $plane][last()]"/>
        <xsl:call-template name="set-child">
          <xsl:with-param name="existing" select="$existing"/>
          <xsl:with-param name="later" select="concat('|', substring-after($tableOrder, concat('|', $plane, '|')))"/>
          <xsl:with-param name="new">
            <xsl:for-each select="$existing">
              <xsl:call-template name="set-plane"/>
            </xsl:for-each>
            <xsl:if test="not($existing)">
              <xsl:element name="lut:{$plane}"><xsl:call-template name="plane-value"/></xsl:element>
            </xsl:if>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="copy"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The new display value of the plane. -->
  <xsl:template name="plane-value">
    <xsl:element name="lut:{$name}"><xsl:value-of select="$value"/></xsl:element>
  </xsl:template>

  <!-- The plane (the context element) with its value set. -->
  <xsl:template name="set-plane">
    <xsl:call-template name="set-leaf">
      <xsl:with-param name="leaf" select="$planeLeaf"/>
      <xsl:with-param name="order" select="$planeOrder"/>
      <xsl:with-param name="new"><xsl:call-template name="plane-value"/></xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- Every node the edit does not touch is copied as it stands. -->
  <xsl:template match="@*|node()" name="copy">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with each node of $existing replaced by $new;
       without one, $new goes before the first child that the generator
       writes after it (local names in $later, as "|a|b|"), else last. -->
  <xsl:template name="set-child">
    <xsl:param name="existing"/>
    <xsl:param name="later"/>
    <xsl:param name="new"/>
    <xsl:variable name="next" select="*[contains($later, concat('|', local-name(), '|'))][1]"/>
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:for-each select="node()">
        <xsl:choose>
          <xsl:when test="count(. | $existing) = count($existing)">
            <xsl:copy-of select="$new"/>
          </xsl:when>
          <xsl:otherwise>
            <xsl:if test="not($existing) and count(. | $next) = count($next)">
              <xsl:copy-of select="$new"/>
            </xsl:if>
            <xsl:apply-templates select="."/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:for-each>
      <xsl:if test="not($existing) and not($next)">
        <xsl:copy-of select="$new"/>
      </xsl:if>
    </xsl:copy>
  </xsl:template>

  <!-- The context element with its children named $leaf (local name)
       replaced by $new; without one, $new goes where the generator writes
       it: before the first child that $order ("|a|b|", the builder's order
       of the children) names after $leaf, else last. -->
  <xsl:template name="set-leaf">
    <xsl:param name="leaf"/>
    <xsl:param name="order"/>
    <xsl:param name="new"/>
    <xsl:call-template name="set-child">
      <xsl:with-param name="existing" select="*[local-name() = $leaf]"/>
      <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $leaf, '|')))"/>
      <xsl:with-param name="new" select="$new"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The context element with the child $leaf of its last child $container
       set to $new (see set-leaf; $order and $leafOrder are the builder's
       orders of the two levels); without a container, $whole (the container
       holding only $new) goes where the generator writes the container. -->
  <xsl:template name="set-nested">
    <xsl:param name="container"/>
    <xsl:param name="order"/>
    <xsl:param name="leaf"/>
    <xsl:param name="leafOrder"/>
    <xsl:param name="new"/>
    <xsl:param name="whole"/>
    <xsl:variable name="existing" select="*[local-name() = $container][last()]"/>
    <xsl:call-template name="set-child">
      <xsl:with-param name="existing" select="$existing"/>
      <xsl:with-param name="later" select="concat('|', substring-after($order, concat('|', $container, '|')))"/>
      <xsl:with-param name="new">
        <xsl:for-each select="$existing">
          <xsl:call-template name="set-leaf">
            <xsl:with-param name="leaf" select="$leaf"/>
            <xsl:with-param name="order" select="$leafOrder"/>
            <xsl:with-param name="new" select="$new"/>
          </xsl:call-template>
        </xsl:for-each>
        <xsl:if test="not($existing)">
          <xsl:copy-of select="$whole"/>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
